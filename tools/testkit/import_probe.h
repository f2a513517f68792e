// A system call caught at this executable's import of it, for tests: every call of the code linked into
// the test program goes through the import table's slot, so a stand-in written there sees (or fails)
// each call the code under test makes.
#pragma once
#include <windows.h>

namespace testkit {

// While it lives, the import slot calls stand_in instead of the system's function (original()). The
// slot is declared by its 32-bit name, the stdcall argument bytes after the @:
//   extern "C" decltype(&SetTimer) imp_SetTimer __asm__("__imp__SetTimer@16");
template <class Function>
class ImportProbe {
public:
    ImportProbe(Function* slot, Function stand_in) : slot_(slot), original_(*slot) { write(stand_in); }
    ~ImportProbe() { write(original_); }
    ImportProbe(const ImportProbe&) = delete;
    ImportProbe& operator=(const ImportProbe&) = delete;
    Function original() const { return original_; }

private:
    void write(Function f) {
        DWORD was = 0;
        VirtualProtect(slot_, sizeof f, PAGE_READWRITE, &was);
        *slot_ = f;
        VirtualProtect(slot_, sizeof f, was, &was);
        FlushInstructionCache(GetCurrentProcess(), slot_, sizeof f);
    }
    Function* slot_;
    Function original_;
};

}  // namespace testkit
