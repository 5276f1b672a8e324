// The runner's actions for Archicad's Edit menu and the command scope that
// the host asks of database writes.
#include <string>

#include "Runner.hpp"

namespace runner {
namespace {

const ActionRegistrar aUndo({
    .name = "undo",
    .help = "The user chooses Edit > Undo: the last step is taken back (undo: NAME), or undo: "
            "nothing to undo. Only the place settings and the 3D projection settings go back; "
            "the survey point, the georeference and the add-on's records stay.",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args&) {
            const auto step = ctx.host.Undo();
            ctx.Print(step ? "undo: " + *step : "undo: nothing to undo");
            return true;
        },
});

const ActionRegistrar aRedo({
    .name = "redo",
    .help = "The user chooses Edit > Redo: the step last taken back is done again (redo: "
            "NAME), or redo: nothing to redo.",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args&) {
            const auto step = ctx.host.Redo();
            ctx.Print(step ? "redo: " + *step : "redo: nothing to redo");
            return true;
        },
});

const ActionRegistrar pUndo({
    .name = "print undo",
    .help = "undo step: NAME for each step Undo would take back, the next one first, then redo "
            "step: NAME likewise; undo steps: none when there are neither",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args&) {
            const auto undo = ctx.host.UndoSteps();
            const auto redo = ctx.host.RedoSteps();
            for (const std::string& name : undo) ctx.Print("undo step: " + name);
            for (const std::string& name : redo) ctx.Print("redo step: " + name);
            if (undo.empty() && redo.empty())
                ctx.Print("undo steps: none");
            return true;
        },
});

const ActionRegistrar aCommandScope({
    .name = "command scope",
    .params = {OnOff()},
    .help = "on: the host refuses a database write outside ACAPI_CallUndoableCommand (the "
            "non-undoable ones also inside ACAPI_CallCommand) with APIERR_NEEDSUNDOSCOPE, as "
            "Archicad does; off: it lets them through (as --command-scope).",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            ctx.host.RequireCommandScope(a.On(0));
            return true;
        },
});

}  // namespace
}  // namespace runner
