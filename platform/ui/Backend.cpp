#include "platform/ui/Backend.h"

namespace ui {
namespace {

// Until a backend is installed, boxes are answered with Cancel and nothing is shown.
class NoBackend : public IBackend {
public:
    int MessageBox(CWnd*, const CString&, const CString&, UINT) override { return IDCANCEL; }
    void ProgressChanged(CWnd&) override {}
};

NoBackend g_noBackend;
IBackend* g_backend = &g_noBackend;

}  // namespace

IBackend& Backend() { return *g_backend; }

void SetBackend(IBackend* backend) { g_backend = backend ? backend : &g_noBackend; }

}  // namespace ui
