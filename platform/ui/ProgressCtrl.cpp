/*
 * Keeps a progress bar's position in step with its range and tells the backend about each change.
 * SetPos, OffsetPos and SetRange32 clamp the position, while StepIt wraps it around. The setters
 * finish by calling Moved, after the new state is stored.
 */
#include "platform/ui/ProgressCtrl.h"

#include "platform/ui/Backend.h"

void CProgressCtrl::SetRange32(int lower, int upper) {
    m_nLower = lower;
    m_nUpper = upper;
    m_nPos = Clamp(m_nPos);
    Moved();
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
    lower = m_nLower;
    upper = m_nUpper;
}

int CProgressCtrl::SetStep(int step) {
    int previous = m_nStep;
    m_nStep = step;
    Moved();
    return previous;
}

int CProgressCtrl::StepIt() {
    int previous = m_nPos;
    long long pos = static_cast<long long>(m_nPos) + m_nStep;
    long long span = static_cast<long long>(m_nUpper) - m_nLower;
    // Like the common control: a step past either end starts over from the other one.
    if (span <= 0) {
        // An empty or reversed range would make the remainder below divide by zero or by a
        // negative span.
        pos = m_nLower;
    } else if (pos > m_nUpper) {
        // With range 0 to 100, 95 plus a step of 10 gives 105, which becomes 5; exactly 100 is not
        // past the end and stays.
        pos = (pos - m_nLower) % span + m_nLower;
    } else if (pos < m_nLower) {
        // The remainder keeps the negative sign: 5 minus 10 is -5, and -5 + 100 gives 95.
        pos = (pos - m_nLower) % span + m_nUpper;
    }
    m_nPos = static_cast<int>(pos);
    Moved();
    return previous;
}

int CProgressCtrl::SetPos(int pos) {
    int previous = m_nPos;
    m_nPos = Clamp(pos);
    Moved();
    return previous;
}

int CProgressCtrl::OffsetPos(int delta) {
    int previous = m_nPos;
    m_nPos = Clamp(static_cast<int>(static_cast<long long>(m_nPos) + delta));
    Moved();
    return previous;
}

int CProgressCtrl::Clamp(int pos) const {
    if (pos < m_nLower) {
        return m_nLower;
    }
    if (pos > m_nUpper) {
        // In a reversed range the lower bound wins, so every position ends there.
        return m_nUpper < m_nLower ? m_nLower : m_nUpper;
    }
    return pos;
}

void CProgressCtrl::Attach(CWnd* pParent, const ui::ControlTemplate& tmpl) {
    m_nLower = 0;
    m_nUpper = 100;
    m_nStep = 10;
    m_nPos = 0;
    CWnd::Attach(pParent, tmpl);
}

void CProgressCtrl::Moved() {
    ui::Backend().ProgressChanged(*this);
}
