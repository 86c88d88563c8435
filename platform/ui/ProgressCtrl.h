#pragma once

#include "platform/ui/Wnd.h"

// A progress bar's state: range, step and position, as the progress-bar messages change it.
class CProgressCtrl : public CWnd {
public:
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetStep(int step);  // returns the previous step
    int StepIt();           // returns the previous position; past the top it starts over
    int SetPos(int pos);    // returns the previous position
    int OffsetPos(int delta);
    int GetPos() const { return m_nPos; }
    int GetStep() const { return m_nStep; }

    // A new bar in a dialog starts as the common control does: range 0 to 100, step 10, at 0.
    void Attach(CWnd* pParent, const ui::ControlTemplate& tmpl) override;

private:
    int Clamp(int pos) const;
    // Every change goes to the backend at once, also for a bar without a window (the engines'
    // tests drive bare bars).
    void Moved();

    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nStep = 10;
    int m_nPos = 0;
};
