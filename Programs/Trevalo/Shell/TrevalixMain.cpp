// Trevalix: the training diary.
#include "Programs/Trevalo/Shell/StartUp.h"

int main(int argc, char** argv)
{
    return Vaskel::Shell::RunTrevalix(argc, argv, Vaskel::Shell::VersionInfo());
}
