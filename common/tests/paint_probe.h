// What a window repaints: its procedure replaced by one that notes each WM_PAINT's update rectangle
// (their union since the last clear, and how many there were) before handing the message on.
#pragma once
#include <windows.h>

#include <ostream>

class PaintProbe {
public:
    explicit PaintProbe(HWND window) : window_(window) {
        active() = this;
        next_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
    }
    ~PaintProbe() {
        if (IsWindow(window_)) SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(next_));
        active() = nullptr;
    }
    PaintProbe(const PaintProbe&) = delete;
    PaintProbe& operator=(const PaintProbe&) = delete;

    void clear() {
        painted = RECT{0, 0, 0, 0};
        paints = 0;
    }
    RECT painted = {0, 0, 0, 0};  // the union of the update rectangles
    int paints = 0;

private:
    static PaintProbe*& active() {
        static PaintProbe* probe = nullptr;
        return probe;
    }
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        PaintProbe* p = active();
        if (message == WM_PAINT) {
            RECT r;
            GetUpdateRect(window, &r, FALSE);
            UnionRect(&p->painted, &p->painted, &r);
            ++p->paints;
        }
        return CallWindowProcW(p->next_, window, message, wparam, lparam);
    }
    HWND window_;
    WNDPROC next_ = nullptr;
};

inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}
