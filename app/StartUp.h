#pragma once

#include <QStringList>

#include <memory>
#include <optional>
#include <string>

#include "FolderClaim.h"

namespace tavrel {

class Program;

// What happens before the windows are made: the settings folder named on the command line
// (as the start at login and the Start menu entry of Windows name it) becomes the current
// folder, made first if only its last part is missing, and this copy claims it, or leaves
// it to the copy that already serves it.
class StartUp {
  public:
    // Takes the arguments the application left (Qt's own taken out). Gives the exit code
    // when this start ends here, nothing when the program is to run.
    std::optional<int> Begin(const QStringList& arguments);

    // Lets later starts in the folder bring `program`'s window to the front, and shows over
    // it what Begin warned of, where there is a screen.
    void Serve(Program& program);

  private:
    std::unique_ptr<FolderClaim> claim_;
    std::string warning_;  // said on the standard error, and shown once the windows are
};

// Whether the program shows its windows on a screen; not on Qt's platforms without one.
bool ShowsWindows();

}  // namespace tavrel
