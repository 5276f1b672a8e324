// Command scopes, Undo and Redo, and the database writes they admit.
//
// ACAPinc.h: "All the database modification operations check whether they are
// performed within an undoable command scope"; ACAPI_CallCommand runs "more
// not-undoable data structure modifier functions in a single command". The
// headers call SetGeoLocation and the ModulData writes non-undoable modifiers,
// so either scope admits them and Undo leaves what they wrote. The place
// settings and the 3D projection settings are not called either; the host
// treats them as undoable (see UndoStep in HostImpl.hpp).
#include "HostImpl.hpp"

namespace sim {
namespace {

// The scope a command opens, taken back when it ends, however it ends.
class ScopeGuard {
  public:
    ScopeGuard(Host::Impl& s, Host::Impl::Scope scope) : s(s) { s.scope = scope; }
    ~ScopeGuard() { s.scope = Host::Impl::Scope::None; }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

  private:
    Host::Impl& s;
};

GSErrCode RunCommand(Host::Impl& s, Host::Impl::Scope scope,
                     const std::function<GSErrCode()>& command) {
    const ScopeGuard guard(s, scope);
    try {
        return command ? command() : NoError;
    } catch (...) {
        // The header: a command that threw is APIERR_COMMANDFAILED; Archicad
        // catches it, and what it wrote before it threw stays written.
        return APIERR_COMMANDFAILED;
    }
}

void Restore(Host::Impl& s, const UndoStep& step, bool before) {
    if (step.place) {
        const double old = s.project->place.north;
        s.project->place = before ? step.placeBefore : step.placeAfter;
        s.RefreshPlaceSun();
        s.NorthChanged(old);
    }
    if (step.projection) {
        s.project->projection = before ? step.projectionBefore : step.projectionAfter;
        s.RefreshSun3D();
    }
}

// Undo (toBefore) or Redo: the last step of `from` is done and goes to `to`.
std::optional<std::string> MoveStep(Host::Impl& s, std::vector<UndoStep>& from,
                                    std::vector<UndoStep>& to, bool toBefore) {
    if (from.empty())
        return std::nullopt;
    UndoStep step = from.back();
    from.pop_back();
    Restore(s, step, toBefore);
    to.push_back(step);
    return step.name;
}

// The steps' names, the last one first.
std::vector<std::string> Names(const std::vector<UndoStep>& steps) {
    std::vector<std::string> names;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) names.push_back(it->name);
    return names;
}

}  // namespace

std::optional<GSErrCode> Host::Impl::MayWrite(const char* call, Write kind) {
    if (inInput)
        HostSays(std::string(call) +
                 " wrote to the project during an input (between the palettes' "
                 "DisableItems_Begin and DisableItems_End)");
    if (scopeRequired &&
        (scope == Scope::None || (kind != Write::NotUndoable && scope != Scope::Undoable)))
        return APIERR_NEEDSUNDOSCOPE;
    if (openStep) {
        openStepWrote = true;
        openStep->place = openStep->place || kind == Write::Place;
        openStep->projection = openStep->projection || kind == Write::Projection;
    }
    return std::nullopt;
}

void Host::Impl::UserChangedPlace(const API_PlaceInfo& before, const std::string& name) {
    UndoStep step;
    step.name = name;
    step.place = true;
    step.placeBefore = before;
    step.placeAfter = project->place;
    project->undoSteps.push_back(step);
    project->redoSteps.clear();
}

// ---- the control side

void Host::RequireCommandScope(bool required) {
    impl->scopeRequired = required;
}

bool Host::CommandScopeRequired() const {
    return impl->scopeRequired;
}

std::optional<std::string> Host::Undo() {
    if (!impl->project || impl->scope != Impl::Scope::None)
        return std::nullopt;
    return MoveStep(*impl, impl->project->undoSteps, impl->project->redoSteps, true);
}

std::optional<std::string> Host::Redo() {
    if (!impl->project || impl->scope != Impl::Scope::None)
        return std::nullopt;
    return MoveStep(*impl, impl->project->redoSteps, impl->project->undoSteps, false);
}

std::vector<std::string> Host::UndoSteps() const {
    return impl->project ? Names(impl->project->undoSteps) : std::vector<std::string>{};
}

std::vector<std::string> Host::RedoSteps() const {
    return impl->project ? Names(impl->project->redoSteps) : std::vector<std::string>{};
}

bool Host::InInput() const {
    return impl->inInput;
}

}  // namespace sim

// ---- the API side

GSErrCode ACAPI_CallUndoableCommand(const GS::UniString& undoString,
                                    const std::function<GSErrCode()>& command) {
    sim::Host::Impl& s = sim::Host::Instance().Internal();
    if (auto failed = s.Enter("ACAPI_CallUndoableCommand"))
        return *failed;
    // One command at a time: a second one inside is refused, as the header
    // refuses "the current action" that cannot be undone on its own.
    if (s.scope != sim::Host::Impl::Scope::None)
        return APIERR_REFUSEDCMD;
    if (!s.project)
        return sim::RunCommand(s, sim::Host::Impl::Scope::Undoable, command);
    s.openStep = sim::UndoStep{};
    s.openStep->name = undoString.ToUtf8();
    s.openStep->placeBefore = s.project->place;
    s.openStep->projectionBefore = s.project->projection;
    s.openStepWrote = false;
    const GSErrCode result = sim::RunCommand(s, sim::Host::Impl::Scope::Undoable, command);
    sim::UndoStep step = *s.openStep;
    s.openStep.reset();
    // A command that wrote nothing leaves the Undo menu as it was.
    if (s.openStepWrote && s.project) {
        step.placeAfter = s.project->place;
        step.projectionAfter = s.project->projection;
        s.project->undoSteps.push_back(step);
        s.project->redoSteps.clear();
    }
    return result;
}

GSErrCode ACAPI_CallCommand(const GS::UniString& commandName,
                            const std::function<GSErrCode()>& command) {
    (void)commandName;
    sim::Host::Impl& s = sim::Host::Instance().Internal();
    if (auto failed = s.Enter("ACAPI_CallCommand"))
        return *failed;
    // The header: refused when an operation is open already.
    if (s.scope != sim::Host::Impl::Scope::None)
        return APIERR_REFUSEDCMD;
    return sim::RunCommand(s, sim::Host::Impl::Scope::NotUndoable, command);
}
