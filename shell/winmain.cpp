// The entry point of every gadget program: the program supplies its GadgetDesc.
#include "gadget.h"

extern const GadgetDesc g_gadget;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
    return gadget_main(&g_gadget, instance, previous, show);
}
