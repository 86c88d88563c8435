#pragma once

#include <vector>

#include "platform/ui/Afx.h"

class CWnd;

// Icons are resources, named by their id and size. On Windows the stand-in's icons travel under
// the system's handle type.
struct IconHandle {
    int id;
    int size;
};
using HICON = const IconHandle*;
using HCURSOR = HICON;

int GetSystemMetrics(int index);

// Loads an icon of the application's resources at a size (32 or 16); null when there is none.
HICON AfxLoadIcon(int id, int size);
// The resource behind an icon that AfxLoadIcon gave.
const IconHandle* IconOf(HICON icon);

struct CRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// A painting context. Backends that draw record nothing; the model keeps what the window painted
// itself so that it can be shown and checked.
class CDC {
public:
    struct DrawnIcon {
        int x, y;
        HICON icon;
    };
    bool DrawIcon(int x, int y, HICON icon);
    WPARAM GetSafeHdc() const { return reinterpret_cast<WPARAM>(this); }

protected:
    std::vector<DrawnIcon> m_drawn;
};

// Begins painting a window in its constructor and ends it in its destructor.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC();

private:
    CWnd* m_pWnd;
};
