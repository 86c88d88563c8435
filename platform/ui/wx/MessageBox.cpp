#include "platform/ui/wx/MessageBox.h"

#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/iconbndl.h>
#include <wx/msgdlg.h>
#include <wx/textwrapper.h>

#include "platform/ui/wx/Text.h"

namespace ui::wx {
namespace {

// What a title bar needs beside its caption: the icon, the buttons and their margins.
constexpr int kTitleBarExtras = 120;

// The platform's box wraps a long line of its text so that the box stays well inside the screen;
// the toolkit's grows as wide as the longest line, and the screen cuts it off.
class BoxTextWrapper : public wxTextWrapper {
public:
    wxString Wrapped(wxWindow* measure, const wxString& text) {
        m_wrapped.clear();
        Wrap(measure, text, wxGetDisplaySize().GetWidth() * 5 / 8);
        return m_wrapped;
    }

protected:
    void OnOutputLine(const wxString& line) override { m_wrapped += line; }
    void OnNewLine() override { m_wrapped += '\n'; }

private:
    wxString m_wrapped;
};

}  // namespace

long MessageBoxStyle(UINT type) {
    long style = wxOK;
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            style = wxOK | wxCANCEL;
            break;
        case MB_YESNO:
            style = wxYES_NO;
            break;
        default:
            break;
    }
    // The second button as the default: No, or Cancel.
    if ((type & MB_DEFMASK) == MB_DEFBUTTON2) {
        style |= (type & MB_TYPEMASK) == MB_YESNO ? wxNO_DEFAULT : wxCANCEL_DEFAULT;
    }
    // The generic dialog draws the icon it is given and none without one; the native GTK one
    // would draw none at all.
    switch (type & MB_ICONMASK) {
        case MB_ICONSTOP:
            style |= wxICON_ERROR;
            break;
        case MB_ICONQUESTION:
            style |= wxICON_QUESTION;
            break;
        case MB_ICONEXCLAMATION:
            style |= wxICON_WARNING;
            break;
        case MB_ICONINFORMATION:
            style |= wxICON_INFORMATION;
            break;
        default:
            break;
    }
    return style;
}

int MessageBoxResult(int wxId, UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return wxId == wxID_OK ? IDOK : IDCANCEL;
        case MB_YESNO:
            // The close box of a yes/no box is the cautious answer.
            return wxId == wxID_YES ? IDYES : IDNO;
        default:
            // A box with OK alone gives OK however it is closed.
            return IDOK;
    }
}

int ShowMessageBox(wxWindow* parent, const CString& text, const CString& caption, UINT type,
                   const wxIconBundle& titleIcons) {
    const long style = MessageBoxStyle(type);
    wxGenericMessageDialog box(parent, ToWx(text), ToWx(caption), style | wxCENTRE);
    box.SetMessage(BoxTextWrapper().Wrapped(&box, ToWx(text)));
    box.SetIcons(titleIcons);
    if (parent == nullptr) {
        // Without this a box with no owner would attach itself to some other window, which may be
        // minimised.
        box.SetWindowStyleFlag(box.GetWindowStyleFlag() | wxDIALOG_NO_PARENT);
    }
    // The platform's box is wide enough for its whole caption; the toolkit's fits the text only,
    // and the window manager would cut the caption short. The box builds its contents when it
    // is shown, so it is widened then.
    box.Bind(wxEVT_SHOW, [&box](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown()) {
            return;
        }
        wxClientDC dc(&box);
        dc.SetFont(box.GetFont().Bold());
        const int wanted = dc.GetTextExtent(box.GetTitle()).GetWidth() + kTitleBarExtras;
        if (box.GetSize().GetWidth() < wanted) {
            box.SetSize(wanted, -1);
            box.CentreOnParent();
        }
    });
    // A box has no minimise box: where the window manager still offers to minimise it, it comes
    // back, or it would take its owner with it and leave nothing on the screen.
    box.Bind(wxEVT_ICONIZE, [&box](wxIconizeEvent& event) {
        if (event.IsIconized()) {
            box.CallAfter([&box] { box.Iconize(false); });
        }
    });
    return MessageBoxResult(box.ShowModal(), type);
}

}  // namespace ui::wx
