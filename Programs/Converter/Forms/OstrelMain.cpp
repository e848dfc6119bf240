// Ostrel: the converter of the old database. "Ostrel SILENT" converts with
// the choices of its ini file without asking; otherwise the wizard asks.
#include "Common/SWToolkit/IniFile.h"
#include "Common/Ui/Application.h"
#include "Programs/Converter/Database/ProgramFolder.h"
#include "Programs/Converter/Forms/TfrmOstrelMain.h"
#include "Programs/Converter/LogFiles/ConverterErrorFile.h"
#include "Programs/Converter/Model/StartOptions.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace Vaskel::Converter;
    UseConverterErrorFile();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (CommandLineAsksSilent(arguments)) {
        Vaskel::SwToolkit::TIniFile ini(ProgramFolder() / "Ostrel.ini");
        NoteSilentRequest(ini);
    }
    QApplication qtApplication(argc, argv);
    Vaskel::Ui::TApplication application;
    TfrmOstrelMain form(ProgramFolder());
    if (form.Finished())
        return form.ExitCode();
    form.show();
    qtApplication.exec();
    return 0;
}
