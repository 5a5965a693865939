/*
 * Keeps one editing session for the whole run in a function-local static: the editor, the saved
 * name and the pending arrival. Shared codes and imported files are decoded first and then both
 * pass through Arrive, which either replaces the level or records only the refusal.
 */
#include "editor/EditorSession.h"

#include <optional>
#include <utility>

#include "editor/LevelFile.h"
#include "editor/ShareCode.h"
#include "editor/UserLevels.h"
#include "platform/data/SavedFiles.h"

namespace rb {

namespace {

struct Session {
    LevelEditor editor;
    std::string name;
    EditorArrival arrival;
};

Session& TheSession() {
    static Session session;
    return session;
}

void Arrive(std::optional<EditableLevel> level, EditorArrival::Kind kind, const std::string& error) {
    Session& session = TheSession();
    if (!level) {
        session.arrival = {EditorArrival::Kind::Refused, error};
        return;
    }
    session.editor.Replace(std::move(*level));
    // The old name belonged to the level just replaced, which itself stays reachable through Undo.
    session.name.clear();
    session.arrival = {kind, {}};
}

}  // namespace

LevelEditor& EditorSession() {
    return TheSession().editor;
}

std::string& EditorSessionName() {
    return TheSession().name;
}

void ResetEditorSession() {
    TheSession() = Session();
    UserLevels::UseDefaultFolder({});
}

void OpenSharedCode(std::string_view code) {
    std::string error;
    std::optional<EditableLevel> level = DecodeShareCode(code, error);
    Arrive(std::move(level), EditorArrival::Kind::Shared, error);
}

void ImportLevelFile(const std::string& path) {
    std::string error;
    std::optional<EditableLevel> level;
    // When reading fails, level stays empty and Arrive reports a refusal.
    if (std::optional<std::string> text = ReadSavedFile(path, kLevelFileLimit, error))
        level = ReadLevel(path, *text, error);
    Arrive(std::move(level), EditorArrival::Kind::Imported, error);
}

const EditorArrival& PendingArrival() {
    return TheSession().arrival;
}

EditorArrival TakeArrival() {
    // Leaves kind at None, so an arrival is taken once.
    return std::exchange(TheSession().arrival, {});
}

}  // namespace rb
