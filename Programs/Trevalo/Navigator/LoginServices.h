#pragma once
// What the login dialog needs of the parts above it: the edition, the
// analysis worker's person calculations, the activity models, and the
// program's ask dialog. The program plugs them in once at start-up; until
// then the dialog uses the training edition, computes nothing and answers
// through the plain message boxes of Common/Ui.
//
// Main thread only.
#include "Data/CoachAthleteData.h"

#include <filesystem>
#include <functional>
#include <string>

class QWidget;

namespace Vaskel::Navigator {

struct TLoginServices {
    // True in the coach edition.
    std::function<bool()> TeamEdition;
    // Makes the activity models exist before the logged-in user is announced.
    std::function<void()> PrepareLogin;
    // Fill MaxHR, MaxMet and VitalCapacity, then the four EPOC levels, of a new user.
    std::function<void(TCoachAthleteData&)> CalcPersonalParameters;
    std::function<void(TCoachAthleteData&)> CalcEpocLevels;
    // The dialog's private ask dialog (owner: the login dialog): the message
    // form with a caption, and the message form captioned with the program's name.
    std::function<int(QWidget* owner, const std::string& caption, const std::string& text)> Message;
    std::function<int(QWidget* owner, const std::string& text)> ShowMessage;
    // The program's shared ask dialog.
    std::function<int(const std::string& text)> SharedShowMessage;
};

// Replaces the services; empty members fall back to the defaults above.
void SetLoginServices(TLoginServices services);
const TLoginServices& LoginServices();

// The program's ini file: the executable's path with the extension ".ini".
std::filesystem::path ProgramIniFile();

} // namespace Vaskel::Navigator
