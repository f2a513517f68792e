// What one step of a game changed in its picture: nothing, a few boxes of the client area, or the whole
// window. The game's rules say it after every tick, click and command, and the window invalidates only
// that; everywhere else the next frame is the same as the one on the screen. Plain C++.
#pragma once

namespace gameapp {

// A rectangle of client pixels, right and bottom exclusive.
struct Box {
    int left, top, right, bottom;
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const Box& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// The smallest box around both (an empty one adds nothing).
inline Box bounding(const Box& a, const Box& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return Box{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
               a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// The part of a box inside another (empty when they do not meet).
inline Box clipped(const Box& a, const Box& to) {
    Box c{a.left > to.left ? a.left : to.left, a.top > to.top ? a.top : to.top,
          a.right < to.right ? a.right : to.right, a.bottom < to.bottom ? a.bottom : to.bottom};
    return c.empty() ? Box{0, 0, 0, 0} : c;
}

class Change {
public:
    enum { MAX_BOXES = 4 };
    static Change nothing() { return Change(); }
    static Change everything() {
        Change c;
        c.whole_ = true;
        return c;
    }
    static Change of(const Box& b) {
        Change c;
        c.add(b);
        return c;
    }
    // An empty box adds nothing; a box beyond MAX_BOXES merges them all into the box around them.
    void add(const Box& b) {
        if (whole_ || b.empty()) return;
        if (count_ == MAX_BOXES) {
            box_[0] = bounding(bounds(), b);
            count_ = 1;
            return;
        }
        box_[count_++] = b;
    }
    void add_everything() { whole_ = true; }
    void add(const Change& other) {
        if (other.whole_) whole_ = true;
        for (int i = 0; i < other.count_; ++i) add(other.box_[i]);
    }
    bool whole() const { return whole_; }
    bool empty() const { return !whole_ && count_ == 0; }
    int count() const { return count_; }
    const Box& box(int i) const { return box_[i]; }
    // The box around every box of the change (empty for nothing; not meaningful for the whole window).
    Box bounds() const {
        Box b{0, 0, 0, 0};
        for (int i = 0; i < count_; ++i) b = bounding(b, box_[i]);
        return b;
    }

private:
    bool whole_ = false;
    int count_ = 0;
    Box box_[MAX_BOXES] = {};
};

}  // namespace gameapp
