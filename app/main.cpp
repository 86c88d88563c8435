#include "app/QuorvaneApp.h"
#include "platform/ui/wx/WxMain.h"

CQuorvaneApp theApp;

int main(int argc, char** argv) {
    return ui::wx::Main(argc, argv);
}
