// Gulpo: the entry creates the game window, which shows itself, and runs the
// loop until that window closes.
#include "Application.h"
#include "GulpoMain.h"

int main(int argc, char **argv)
{
    platform::Application app(argc, argv);
    frmMain = new TfrmMain;
    const int result = app.exec();
    delete frmMain;
    return result;
}
