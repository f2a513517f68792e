// The host build makes no DIB sections (PixImage::create is Win32 only): an image there only ever
// borrows its pixels, so there is nothing to free.
#include "pix_image.h"

namespace pixweave {

void delete_section(HBITMAP__*) {}

}  // namespace pixweave
