#pragma once

#include <wx/window.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/Wnd.h"

// One view per control of the model: the widget that shows it, kept in step with the model's
// state, and turning what a person does to the widget into the matching ui::input call.
namespace ui::wx {

// What a view needs of the window it sits in.
class Host {
public:
    virtual ~Host() = default;
    // The top-level window of the model (a dialog or a wizard) that input goes to.
    virtual CWnd& Top() = 0;
    // Runs what a person did, unless the window is still busy with what they did before.
    virtual void Act(const std::function<void()>& input) = 0;
    // True while synchronous work runs in a handler: buttons stay grey until it ends.
    virtual bool Working() const = 0;
};

// The smallest font size that a window's controls are drawn in to make their texts fit.
constexpr int kSmallestTextPoints = 7;

// What a control's text needs beside the room its box gives it, in pixels.
struct TextFit {
    wxSize needed;
    wxSize room;
    bool Fits() const { return needed.x <= room.x && needed.y <= room.y; }
};

class ControlView {
public:
    ControlView(CWnd& model, Host& host) : m_model(model), m_host(host) {}
    virtual ~ControlView() = default;
    ControlView(const ControlView&) = delete;
    ControlView& operator=(const ControlView&) = delete;

    CWnd& Model() const { return m_model; }
    // The widget that shows the control and takes the focus.
    virtual wxWindow* Widget() const = 0;
    // Shows the model's state: enabled, shown and what the kind of control holds.
    void Mirror();
    // Greys a button while synchronous work runs, whatever the model says.
    virtual void SetBusy(bool busy);
    // For a control that shows a text which must not be cut: what the text needs as it is drawn
    // now. None for controls without one, or whose text may be cut by design.
    virtual std::optional<TextFit> MeasureText() const { return std::nullopt; }
    // Draws the control's text, and whatever else it shows, in this font.
    virtual void SetTextFont(const wxFont& font);

protected:
    virtual void MirrorContent() = 0;
    // Widget events that the view's own changes cause are not input.
    bool Mirroring() const { return m_mirroring; }
    void Act(const std::function<void()>& input);
    // Tells the model that the widget took the focus (a click, or the toolkit's own moves).
    void BindFocus(wxWindow* widget);

    CWnd& m_model;
    Host& m_host;

private:
    bool m_mirroring = false;
};

// The view for a control of the model, as a child of container at rect (pixels).
std::unique_ptr<ControlView> MakeView(CWnd& model, Host& host, wxWindow* container,
                                      const wxRect& rect);

}  // namespace ui::wx
