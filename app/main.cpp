#include "app/QuorvaneApp.h"
#include "platform/ui/wx/WxMain.h"
#include "startup/Startup.h"

CQuorvaneApp theApp;

int main(int argc, char** argv) {
    return startup::RunProgram("Recovers files from damaged 3.5-inch 1.44 MB floppy disks.", argc,
                               argv, ui::wx::Run);
}
