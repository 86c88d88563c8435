#include "platform/ui/wx/Views.h"

#include <wx/button.h>
#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/wx/Images.h"
#include "platform/ui/wx/Text.h"

namespace ui::wx {

void ControlView::Mirror() {
    m_mirroring = true;
    wxWindow* widget = Widget();
    if (widget->IsShown() != m_model.IsWindowVisible()) {
        widget->Show(m_model.IsWindowVisible());
    }
    if (widget->IsThisEnabled() != m_model.IsWindowEnabled()) {
        widget->Enable(m_model.IsWindowEnabled());
    }
    if (m_host.Working()) {
        SetBusy(true);
    }
    MirrorContent();
    m_mirroring = false;
}

void ControlView::SetBusy(bool) {}

void ControlView::SetTextFont(const wxFont& font) {
    Widget()->SetFont(font);
    Widget()->Refresh();
}

void ControlView::Act(const std::function<void()>& input) {
    if (!m_mirroring) {
        m_host.Act(input);
    }
}

void ControlView::BindFocus(wxWindow* widget) {
    // A child-focus event also comes when a part of a composite widget (a list's rows) takes it.
    widget->Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
        event.Skip();
        if (CWnd::GetFocus() != &m_model) {
            Act([this] { ui::input::Focus(m_host.Top(), m_model.GetDlgCtrlID()); });
        }
    });
}

namespace {

wxColour ToColour(COLORREF color) {
    return wxColour(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The edges of a static control: a one-pixel line for WS_BORDER, a sunken edge for SS_SUNKEN or
// a static edge. Returns the rectangle inside them.
wxRect DrawEdges(wxDC& dc, wxRect rect, DWORD style, DWORD exStyle) {
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (style & WS_BORDER) {
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWFRAME)));
        dc.DrawRectangle(rect);
        rect.Deflate(1);
    }
    if ((style & SS_SUNKEN) || (exStyle & WS_EX_STATICEDGE)) {
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
        dc.DrawLine(rect.GetLeft(), rect.GetBottom(), rect.GetLeft(), rect.GetTop());
        dc.DrawLine(rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetTop());
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT)));
        dc.DrawLine(rect.GetLeft() + 1, rect.GetBottom(), rect.GetRight(), rect.GetBottom());
        dc.DrawLine(rect.GetRight(), rect.GetBottom(), rect.GetRight(), rect.GetTop());
        rect.Deflate(1);
    }
    return rect;
}

// A control drawn here rather than by the toolkit: it takes no focus and draws, on its parent's
// background, the platform's edges of a static control and then what lies inside them.
class PaintedWidget : public wxWindow {
public:
    PaintedWidget(wxWindow* parent, const wxRect& rect, DWORD style, DWORD exStyle)
        : wxWindow(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(),
                   wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
          m_style(style),
          m_exStyle(exStyle) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &PaintedWidget::OnPaint, this);
    }
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

protected:
    virtual void PaintInside(wxDC& dc, wxRect inner) = 0;
    // The rectangle inside the edges that DrawEdges draws around rect.
    wxRect DrawnInside(wxRect rect) const {
        const int edges = ((m_style & WS_BORDER) ? 1 : 0) +
                          (((m_style & SS_SUNKEN) || (m_exStyle & WS_EX_STATICEDGE)) ? 1 : 0);
        return rect.Deflate(edges);
    }

    const DWORD m_style;
    const DWORD m_exStyle;

private:
    void OnPaint(wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        PaintInside(dc, DrawEdges(dc, GetClientRect(), m_style, m_exStyle));
    }
};

// A paragraph broken at spaces into lines that fit the width, as a word-wrapping static does;
// a word longer than the width keeps a line of its own. Runs of spaces are kept.
std::vector<wxString> WrapText(const wxDC& dc, const wxString& text, int width) {
    std::vector<wxString> lines;
    for (const wxString& paragraph : wxSplit(text, '\n', '\0')) {
        wxString line;
        bool started = false;
        for (const wxString& word : wxSplit(paragraph, ' ', '\0')) {
            const wxString longer = started ? line + " " + word : word;
            if (!started || dc.GetTextExtent(longer).GetWidth() <= width) {
                line = longer;
            } else {
                lines.push_back(line);
                line = word;
            }
            started = true;
        }
        lines.push_back(line);
    }
    return lines;
}

// Static text drawn here rather than by the toolkit, which draws no border around a label and
// lets a long one spill out of its box: the platform's static clips, greys when disabled and
// wraps unless told not to. The templates were laid out for a narrower font than the desktop's,
// and the window picks a smaller font for all its controls when a text of its template would not
// fit; wrapped text set later that would not fit its box is drawn a little smaller until it does.
class StaticWidget : public PaintedWidget {
public:
    using PaintedWidget::PaintedWidget;

    void SetText(const wxString& text) {
        if (text != m_text) {
            m_text = text;
            Refresh();
        }
    }

    // What the text needs in the control's font, beside the room inside the edges; none for a
    // static that does not wrap (it is clipped at its right edge) or that shows no text.
    std::optional<TextFit> MeasureText() const {
        if ((m_style & 0xF) == SS_LEFTNOWORDWRAP || m_text.empty()) {
            return std::nullopt;
        }
        wxClientDC dc(const_cast<StaticWidget*>(this));
        const Layout layout = Lay(dc, false);
        return TextFit{layout.extent, layout.inner.GetSize()};
    }

private:
    struct Layout {
        wxRect inner;   // where the text may go
        wxString text;  // its lines, without the mnemonic mark
        wxSize extent;  // the widest line, and the lines' height
    };

    // Lays the text out in the room inside the edges, in the control's font or, with shrink, in
    // the largest size down to the smallest that makes it fit (the font is left in dc).
    Layout Lay(wxDC& dc, bool shrink) const {
        wxRect inner = DrawnInside(GetClientRect());
        if (inner != GetClientRect()) {
            inner.Deflate(2, 0);
        }
        wxString text;
        wxControl::FindAccelIndex(m_text, &text);
        wxFont font = GetFont();
        dc.SetFont(font);
        if ((m_style & 0xF) == SS_LEFTNOWORDWRAP) {
            return {inner, text, dc.GetTextExtent(text)};
        }
        for (;;) {
            const std::vector<wxString> lines = WrapText(dc, text, inner.GetWidth());
            int widest = 0;
            for (const wxString& line : lines) {
                widest = std::max(widest, dc.GetTextExtent(line).GetWidth());
            }
            const wxSize extent(widest, static_cast<int>(lines.size()) * dc.GetCharHeight());
            const bool fits =
                extent.GetWidth() <= inner.GetWidth() && extent.GetHeight() <= inner.GetHeight();
            if (fits || !shrink || font.GetPointSize() <= kSmallestTextPoints) {
                return {inner, wxJoin(wxArrayString(lines.size(), lines.data()), '\n', '\0'),
                        extent};
            }
            font.SetPointSize(font.GetPointSize() - 1);
            dc.SetFont(font);
        }
    }

    void PaintInside(wxDC& dc, wxRect) override {
        dc.SetTextForeground(wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_BTNTEXT
                                                                     : wxSYS_COLOUR_GRAYTEXT));
        const Layout layout = Lay(dc, true);
        const bool centred = (m_style & 0xF) == SS_CENTER;
        wxDCClipper clip(dc, layout.inner);
        dc.DrawLabel(layout.text, layout.inner,
                     (centred ? wxALIGN_CENTRE_HORIZONTAL : wxALIGN_LEFT) | wxALIGN_TOP);
    }

    wxString m_text;
};

// A picture of the resources, scaled to its control, inside the control's edges.
class PictureWidget : public PaintedWidget {
public:
    PictureWidget(wxWindow* parent, const wxRect& rect, const ui::ControlTemplate& tmpl)
        : PaintedWidget(parent, rect, tmpl.style, tmpl.exStyle) {
        if (const ui::ImageResource* bitmap = ui::FindBitmap(tmpl.bitmapId)) {
            m_image = DecodeImage(*bitmap);
        }
    }

private:
    void PaintInside(wxDC& dc, wxRect inner) override {
        if (!m_image.IsOk() || inner.IsEmpty()) {
            return;
        }
        if (!m_scaled.IsOk() || m_scaled.GetSize() != inner.GetSize()) {
            m_scaled =
                wxBitmap(m_image.Scale(inner.GetWidth(), inner.GetHeight(), wxIMAGE_QUALITY_HIGH));
        }
        dc.DrawBitmap(m_scaled, inner.GetPosition());
    }

    wxImage m_image;
    wxBitmap m_scaled;
};

// A view shown by one widget of its own, which goes when the view goes.
template <class W>
class WidgetView : public ControlView {
public:
    wxWindow* Widget() const override { return m_widget; }

protected:
    WidgetView(CWnd& model, Host& host, W* widget) : ControlView(model, host), m_widget(widget) {}
    ~WidgetView() override { m_widget->Destroy(); }

    // Shows the model's text as the widget's label; true when the label changed.
    bool MirrorLabel() {
        const wxString label = ToWx(m_model.GetWindowText());
        if (m_widget->GetLabel() == label) {
            return false;
        }
        m_widget->SetLabel(label);
        return true;
    }

    W* const m_widget;
};

// A button: a click on it is a click on the control, and it greys while work runs.
template <class W>
class ButtonView : public WidgetView<W> {
public:
    void SetBusy(bool busy) override {
        this->m_widget->Enable(!busy && this->m_model.IsWindowEnabled());
    }

    // The label's size in the control's font and what the toolkit draws around it (frame,
    // padding, indicator), beside the template's box.
    std::optional<TextFit> MeasureText() const override {
        const wxString label = this->m_widget->GetLabel();
        const wxString shown = wxControl::RemoveMnemonics(label);
        if (shown.empty()) {
            return std::nullopt;
        }
        if (!m_extras) {
            // The toolkit tells its smallest size for a new control only: a probe in the
            // desktop's font gives what comes around the label.
            wxWindow* probe = Probe(label);
            probe->Hide();
            m_extras = probe->GetBestSize() - TextSize(*probe, shown, probe->GetFont());
            probe->Destroy();
        }
        return TextFit{*m_extras + TextSize(*this->m_widget, shown, this->m_widget->GetFont()),
                       BoxSize()};
    }

protected:
    template <class Clicked>
    ButtonView(CWnd& model, Host& host, W* widget, const Clicked& clicked)
        : WidgetView<W>(model, host, widget) {
        widget->Bind(clicked, [this](wxCommandEvent&) {
            this->Act(
                [this] { ui::input::Click(this->m_host.Top(), this->m_model.GetDlgCtrlID()); });
        });
        this->BindFocus(widget);
    }

    virtual wxSize BoxSize() const { return this->m_widget->GetSize(); }
    // A new control of this kind with the label, as small as the toolkit lets it be.
    virtual wxWindow* Probe(const wxString& label) const = 0;

private:
    static wxSize TextSize(const wxWindow& window, const wxString& text, const wxFont& font) {
        int width = 0;
        int height = 0;
        window.GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
        return wxSize(width, height);
    }

    mutable std::optional<wxSize> m_extras;
};

class StaticView : public WidgetView<StaticWidget> {
public:
    StaticView(CWnd& model, Host& host, wxWindow* container, const wxRect& rect)
        : WidgetView(
              model, host,
              new StaticWidget(container, rect, model.GetStyle(), model.GetTemplate()->exStyle)) {}

    std::optional<TextFit> MeasureText() const override { return m_widget->MeasureText(); }

protected:
    void MirrorContent() override {
        m_widget->SetText(ToWx(m_model.GetWindowText()));
        // Greyed or not, the text is drawn here.
        m_widget->Refresh();
    }
};

class PictureView : public WidgetView<PictureWidget> {
public:
    PictureView(CWnd& model, Host& host, wxWindow* container, const wxRect& rect)
        : WidgetView(model, host, new PictureWidget(container, rect, *model.GetTemplate())) {}

protected:
    void MirrorContent() override {}
};

class GroupBoxView : public WidgetView<wxStaticBox> {
public:
    GroupBoxView(CWnd& model, Host& host, wxWindow* container, const wxRect& rect)
        : WidgetView(model, host,
                     new wxStaticBox(container, wxID_ANY, wxString(), rect.GetPosition(),
                                     rect.GetSize())) {}

protected:
    void MirrorContent() override { MirrorLabel(); }
};

class PushButtonView : public ButtonView<wxButton> {
public:
    PushButtonView(CWnd& model, Host& host, wxWindow* container, const wxRect& rect)
        : ButtonView(
              model, host,
              new wxButton(container, wxID_ANY, wxString(), rect.GetPosition(), rect.GetSize()),
              wxEVT_BUTTON) {
        // Drawn as the one Enter presses; the model decides what Enter does.
        if (model.GetStyle() & BS_DEFPUSHBUTTON) {
            m_widget->SetDefault();
        }
    }

protected:
    void MirrorContent() override { MirrorLabel(); }

    // Without the exact-fit style the toolkit pads a button to its default width.
    wxWindow* Probe(const wxString& label) const override {
        return new wxButton(m_widget->GetParent(), wxID_ANY, label, wxDefaultPosition,
                            wxDefaultSize, wxBU_EXACTFIT);
    }
};

// The toolkit's radio buttons always keep one of a group checked, while the model may clear
// them all: each shown button is grouped with a hidden one that takes the check away from it.
class RadioButtonView : public ButtonView<wxRadioButton> {
public:
    RadioButtonView(CWnd& model, Host& host, wxWindow* container, const wxRect& rect)
        : ButtonView(model, host,
                     new wxRadioButton(container, wxID_ANY, wxString(), rect.GetPosition(),
                                       rect.GetSize(), wxRB_GROUP),
                     wxEVT_RADIOBUTTON),
          m_cleared(new wxRadioButton(container, wxID_ANY, wxString(), rect.GetPosition(),
                                      rect.GetSize())),
          m_rect(rect) {
        m_cleared->Hide();
    }
    // The hidden button goes before the shown one, which the base destroys.
    ~RadioButtonView() override { m_cleared->Destroy(); }

    void SetTextFont(const wxFont& font) override {
        m_widget->SetFont(font);
        FitLabel();
    }

protected:
    wxSize BoxSize() const override { return m_rect.GetSize(); }
    wxWindow* Probe(const wxString& label) const override {
        // On its own, so that it joins no group of the window's buttons.
        return new wxRadioButton(m_widget->GetParent(), wxID_ANY, label, wxDefaultPosition,
                                 wxDefaultSize, wxRB_SINGLE);
    }

    void MirrorContent() override {
        if (MirrorLabel()) {
            FitLabel();
        }
        const bool checked = static_cast<CButton&>(m_model).GetCheck() != 0;
        if (m_widget->GetValue() != checked) {
            (checked ? m_widget : m_cleared)->SetValue(true);
        }
    }

private:
    // The toolkit cannot draw a radio button smaller than its indicator and label: where even
    // the smallest font leaves them larger than the template's box, the button grows to the
    // right and about its middle.
    void FitLabel() {
        const std::optional<TextFit> fit = MeasureText();
        const wxSize best = fit ? fit->needed : m_rect.GetSize();
        const wxRect now = m_widget->GetRect();
        const int taller = std::max(0, best.GetHeight() - m_rect.GetHeight());
        const wxRect fitted(m_rect.GetX(), m_rect.GetY() - taller / 2,
                            std::max(m_rect.GetWidth(), best.GetWidth()),
                            m_rect.GetHeight() + taller);
        if (fitted != now) {
            m_widget->SetSize(fitted);
        }
    }

    wxRadioButton* m_cleared;
    wxRect m_rect;
};

class EditView : public WidgetView<wxTextCtrl> {
public:
    EditView(CWnd& model, Host& host, wxWindow* container, const wxRect& rect)
        : WidgetView(
              model, host,
              new wxTextCtrl(container, wxID_ANY, wxString(), rect.GetPosition(), rect.GetSize())) {
        m_widget->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
            Act([this] {
                ui::input::Type(m_host.Top(), m_model.GetDlgCtrlID(), FromWx(m_widget->GetValue()));
            });
        });
        BindFocus(m_widget);
    }

protected:
    void MirrorContent() override {
        // The model's text is the truth: a character typed that the code page lacks shows as
        // the "?" it became.
        const wxString text = ToWx(m_model.GetWindowText());
        if (m_widget->GetValue() != text) {
            const long at = m_widget->GetInsertionPoint();
            m_widget->ChangeValue(text);
            m_widget->SetInsertionPoint(std::min<long>(at, m_widget->GetLastPosition()));
        }
    }
};

// A progress bar drawn as the platform draws one: a sunken box that fills with blocks from the
// left. The toolkit's own is a thin line whatever its height.
class ProgressWidget : public PaintedWidget {
public:
    ProgressWidget(wxWindow* parent, const wxRect& rect, DWORD style, DWORD exStyle)
        : PaintedWidget(parent, rect, style | SS_SUNKEN, exStyle) {}

    // The filled part, from 0 to 1.
    void SetFilled(double filled) {
        if (filled != m_filled) {
            m_filled = filled;
            Refresh();
        }
    }

private:
    void PaintInside(wxDC& dc, wxRect inner) override {
        inner.Deflate(1);
        if (inner.IsEmpty()) {
            return;
        }
        const int end = inner.GetLeft() + static_cast<int>(m_filled * inner.GetWidth() + 0.5);
        const int block = std::max(2, inner.GetHeight() * 2 / 3);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
        for (int x = inner.GetLeft(); x < end; x += block + kBlockGap) {
            dc.DrawRectangle(x, inner.GetTop(), std::min(block, end - x), inner.GetHeight());
        }
    }

    static constexpr int kBlockGap = 2;
    double m_filled = 0;
};

class ProgressView : public WidgetView<ProgressWidget> {
public:
    ProgressView(CWnd& model, Host& host, wxWindow* container, const wxRect& rect)
        : WidgetView(
              model, host,
              new ProgressWidget(container, rect, model.GetStyle(), model.GetTemplate()->exStyle)) {
    }

protected:
    void MirrorContent() override {
        const auto& progress = static_cast<CProgressCtrl&>(m_model);
        int lower = 0;
        int upper = 0;
        progress.GetRange(lower, upper);
        // An empty range shows an empty bar.
        const long long span = static_cast<long long>(upper) - lower;
        const long long done = std::clamp<long long>(
            static_cast<long long>(progress.GetPos()) - lower, 0, std::max(span, 0LL));
        m_widget->SetFilled(span > 0 ? static_cast<double>(done) / static_cast<double>(span) : 0);
    }
};

class ListView : public WidgetView<wxListCtrl> {
public:
    ListView(CWnd& model, Host& host, wxWindow* container, const wxRect& rect)
        : WidgetView(
              model, host,
              new wxListCtrl(container, wxID_ANY, rect.GetPosition(), rect.GetSize(),
                             wxLC_REPORT | wxBORDER_SUNKEN |
                                 ((model.GetStyle() & LVS_SINGLESEL) ? wxLC_SINGLE_SEL : 0))) {
        auto selected = [this](wxListEvent&) {
            Act([this] {
                ui::input::SelectRows(static_cast<CListCtrl&>(m_model), SelectedRows());
            });
        };
        m_widget->Bind(wxEVT_LIST_ITEM_SELECTED, selected);
        m_widget->Bind(wxEVT_LIST_ITEM_DESELECTED, selected);
        // Space selects the focused row alone, as a click does and as it does in a Windows list
        // view; the toolkit's own list would take it away again when the arrow key had already
        // selected it. Ctrl+Space still toggles the row.
        m_widget->Bind(wxEVT_CHAR, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() != WXK_SPACE || event.HasAnyModifiers()) {
                event.Skip();
                return;
            }
            const long focused = m_widget->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
            if (focused == -1) {
                return;
            }
            for (long row = 0; row < m_widget->GetItemCount(); ++row) {
                m_widget->SetItemState(row, row == focused ? wxLIST_STATE_SELECTED : 0,
                                       wxLIST_STATE_SELECTED);
            }
        });
        BindFocus(m_widget);
    }

protected:
    void MirrorContent() override {
        const auto& list = static_cast<CListCtrl&>(m_model);
        MirrorColumns(list);
        const wxColour background = ToColour(list.GetBkColor());
        if (m_widget->GetBackgroundColour() != background) {
            m_widget->SetBackgroundColour(background);
        }
        const wxColour text = ToColour(list.GetTextColor());
        if (m_widget->GetTextColour() != text) {
            m_widget->SetTextColour(text);
        }
        MirrorRows(list);
        m_widget->Refresh();
    }

private:
    std::vector<int> SelectedRows() const {
        std::vector<int> rows;
        for (long row = m_widget->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
             row != -1; row = m_widget->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
            rows.push_back(static_cast<int>(row));
        }
        return rows;
    }

    void MirrorColumns(const CListCtrl& list) {
        const auto& columns = list.Columns();
        bool same = m_columns.size() == columns.size();
        for (std::size_t i = 0; same && i < columns.size(); ++i) {
            same = m_columns[i].heading == columns[i].heading &&
                   m_columns[i].format == columns[i].format;
        }
        if (!same) {
            m_widget->ClearAll();
            m_rows.clear();
            m_columns.clear();
            for (const CListCtrl::Column& column : columns) {
                m_widget->AppendColumn(ToWx(column.heading), wxLIST_FORMAT_LEFT, column.width);
                m_columns.push_back(column);
            }
        }
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (m_columns[i].width != columns[i].width) {
                m_widget->SetColumnWidth(static_cast<int>(i), columns[i].width);
                m_columns[i].width = columns[i].width;
            }
        }
    }

    // Only what differs from the rows shown is touched; the bytes of each row stay in the
    // model and are never read back from the widget.
    void MirrorRows(const CListCtrl& list) {
        const int count = list.GetItemCount();
        const int columns = std::max<int>(1, static_cast<int>(list.Columns().size()));
        while (static_cast<int>(m_rows.size()) > count) {
            m_widget->DeleteItem(static_cast<long>(m_rows.size()) - 1);
            m_rows.pop_back();
        }
        const wxColour textBackground = ToColour(list.GetTextBkColor());
        for (int row = 0; row < count; ++row) {
            if (row >= static_cast<int>(m_rows.size())) {
                m_widget->InsertItem(row, wxString());
                m_rows.emplace_back(columns);
            }
            std::vector<CString>& shown = m_rows[row];
            shown.resize(columns);
            for (int col = 0; col < columns; ++col) {
                const CString text = list.GetItemText(row, col);
                if (shown[col] != text) {
                    m_widget->SetItem(row, col, ToWx(text));
                    shown[col] = text;
                }
            }
            if (m_widget->GetItemBackgroundColour(row) != textBackground) {
                m_widget->SetItemBackgroundColour(row, textBackground);
            }
            const bool selected = list.GetItemState(row, LVIS_SELECTED) != 0;
            if ((m_widget->GetItemState(row, wxLIST_STATE_SELECTED) != 0) != selected) {
                m_widget->SetItemState(row, selected ? wxLIST_STATE_SELECTED : 0,
                                       wxLIST_STATE_SELECTED);
            }
        }
    }

    std::vector<CListCtrl::Column> m_columns;
    std::vector<std::vector<CString>> m_rows;
};

}  // namespace

std::unique_ptr<ControlView> MakeView(CWnd& model, Host& host, wxWindow* container,
                                      const wxRect& rect) {
    switch (model.GetKind()) {
        case ui::ControlKind::PushButton:
            return std::make_unique<PushButtonView>(model, host, container, rect);
        case ui::ControlKind::RadioButton:
            return std::make_unique<RadioButtonView>(model, host, container, rect);
        case ui::ControlKind::Edit:
            return std::make_unique<EditView>(model, host, container, rect);
        case ui::ControlKind::GroupBox:
            return std::make_unique<GroupBoxView>(model, host, container, rect);
        case ui::ControlKind::Picture:
            return std::make_unique<PictureView>(model, host, container, rect);
        case ui::ControlKind::Progress:
            return std::make_unique<ProgressView>(model, host, container, rect);
        case ui::ControlKind::ListView:
            return std::make_unique<ListView>(model, host, container, rect);
        case ui::ControlKind::Static:
            break;
    }
    return std::make_unique<StaticView>(model, host, container, rect);
}

}  // namespace ui::wx
