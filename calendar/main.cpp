// Tenro, the year calendar: creates the one window and runs until it closes.
#include "Application.h"
#include "CALMain.h"

int main(int argc, char **argv)
{
    platform::Application app(argc, argv);
    Form1 = new TForm1;
    Form1->show();
    const int result = app.exec();
    delete Form1;
    Form1 = nullptr;
    return result;
}
