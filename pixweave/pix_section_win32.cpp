// The one platform call the pixel side needs: freeing the DIB section an image owns.
#include <windows.h>

#include "pix_image.h"

namespace pixweave {

void delete_section(HBITMAP bitmap) { DeleteObject(bitmap); }

}  // namespace pixweave
