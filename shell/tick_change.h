// What a gadget's tick changed in its picture, and how long the shell may wait for the next tick. Plain
// C++ so that each gadget's rules can say it and host tests can check it: the shell invalidates only
// these areas, and a wait longer than the gadget's period is asked for only while nothing it shows is
// counted in ticks.
#pragma once

struct Area {
    int x, y, w, h;
    bool empty() const { return w <= 0 || h <= 0; }
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    // Whether the two share a pixel.
    bool meets(const Area& o) const {
        return !empty() && !o.empty() && o.x < x + w && x < o.x + o.w && o.y < y + h && y < o.y + o.h;
    }
};

class Change {
public:
    enum { MAX_AREAS = 32 };
    static Change nothing() { return Change(); }
    static Change everything() {
        Change c;
        c.whole_ = true;
        return c;
    }
    // An empty area adds nothing; more areas than the list holds make it the whole picture.
    void add(const Area& a) {
        if (whole_ || a.empty()) return;
        if (count_ == MAX_AREAS) {
            whole_ = true;
            return;
        }
        areas_[count_++] = a;
    }
    void add_if(bool changed, const Area& a) {
        if (changed) add(a);
    }
    void add_whole() { whole_ = true; }
    void add(const Change& other) {
        if (other.whole_) whole_ = true;
        for (int i = 0; i < other.count_; ++i) add(other.areas_[i]);
    }
    bool whole() const { return whole_; }
    bool empty() const { return !whole_ && count_ == 0; }
    int count() const { return count_; }
    const Area& area(int i) const { return areas_[i]; }
    // Whether a pixel lies in what changed.
    bool covers(int px, int py) const {
        if (whole_) return true;
        for (int i = 0; i < count_; ++i)
            if (areas_[i].contains(px, py)) return true;
        return false;
    }
    // Whether any of area lies in what changed.
    bool meets(const Area& a) const {
        if (whole_) return !a.empty();
        for (int i = 0; i < count_; ++i)
            if (areas_[i].meets(a)) return true;
        return false;
    }
    // The smallest area that holds every area listed (empty when none is).
    Area bounds() const {
        if (count_ == 0) return Area{0, 0, 0, 0};
        int left = areas_[0].x, top = areas_[0].y, right = left + areas_[0].w, bottom = top + areas_[0].h;
        for (int i = 1; i < count_; ++i) {
            const Area& a = areas_[i];
            if (a.x < left) left = a.x;
            if (a.y < top) top = a.y;
            if (a.x + a.w > right) right = a.x + a.w;
            if (a.y + a.h > bottom) bottom = a.y + a.h;
        }
        return Area{left, top, right - left, bottom - top};
    }

private:
    bool whole_ = false;
    int count_ = 0;
    Area areas_[MAX_AREAS] = {};
};

// A tick's outcome: what to repaint, and the wait to the next tick in milliseconds (0: the gadget's own
// period). A wait is asked for only where the next change is known from the clock; the shell then also
// ticks at once when the system time is changed.
struct TickOutcome {
    Change change;
    int wait_ms = 0;
};

// The look the window shows, as the paint hook last drew it. A tick asks what differs in the look the
// next paint will draw; before the first paint that is the whole picture.
template <class Look> struct ShownLook {
    Look look{};
    bool valid = false;
    void painted(const Look& l) {
        look = l;
        valid = true;
    }
    template <class Diff> Change change_to(const Look& next, Diff diff) const {
        return valid ? diff(look, next) : Change::everything();
    }
};
