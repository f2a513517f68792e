// coreload's entry: the sampler opens and the processor is identified before the shell registers the class.
#include "coreload.h"
#include "gadget.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
    coreload_start();
    return gadget_main(&g_gadget, instance, previous, show);
}
