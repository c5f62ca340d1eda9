/*
 * Creates the application, applies its look, runs start-up, then enters the event loop.
 */
#include "Tarvento.h"

#include <ui/Application.h>

int main(int argc, char *argv[])
{
    ui::Application app(argc, argv);
    LoadApplicationLook();
    StartUp();
    return app.exec();
}
