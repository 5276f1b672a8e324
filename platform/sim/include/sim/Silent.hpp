// Whether the host is running a module command that was posted in silent
// mode. ACAPinc.h: silentMode true means "No option dialogs, error alerts";
// the dialog framework refuses to show a dialog or an alert meanwhile, so an
// add-on that posts a command silently and then opens a dialog in it shows
// nothing here, as it must not in Archicad.
#pragma once

namespace sim {

bool InSilentCommand();

// Marks the handler call of one module command, silent or not; nested
// commands restore the outer one's mode.
class SilentCommand {
  public:
    explicit SilentCommand(bool silent);
    ~SilentCommand();
    SilentCommand(const SilentCommand&) = delete;
    SilentCommand& operator=(const SilentCommand&) = delete;

  private:
    bool outer;
};

}  // namespace sim
