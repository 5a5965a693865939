#include "editor/EditorSession.h"

namespace rb {

namespace {
LevelEditor& Session() {
    static LevelEditor session;
    return session;
}
}  // namespace

LevelEditor& EditorSession() {
    return Session();
}

void ResetEditorSession() {
    Session() = LevelEditor();
}

}  // namespace rb
