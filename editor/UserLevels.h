#pragma once

// The player's own levels, each a level file in a folder (by default the folder of the preferences, which
// the browser keeps in its storage), saved the way the progress is: a temporary file, flushed, renamed over
// the old one.
//
//   rb::UserLevels levels;                          // in the preferences' folder
//   std::string error;
//   levels.Save("Windy hill", editor.level(), error);   // writes level-Windy_hill.xml
//   for (const std::string& name : levels.List()) ...   // "Windy hill"
//
// A name is 1 to 32 letters, digits, spaces and '-'; it becomes a file name only through FileNameOf, so
// no name can reach another folder or another kind of file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/EditLevel.h"

namespace rb {

// "level-" + the name with its spaces as '_' + ".xml"; nullopt for a name that breaks the rule above.
std::optional<std::string> FileNameOf(std::string_view name);
// The name a file name of FileNameOf's stands for; nullopt for any other file name.
std::optional<std::string> NameOfFile(std::string_view fileName);

class UserLevels {
  public:
    UserLevels();  // the default folder
    // The default folder, "" for the preferences' folder (the program sets the folder of its --prefs).
    static void UseDefaultFolder(std::string folder);
    explicit UserLevels(std::string folder);  // ends in '/', or "" for the working folder

    // The names of the saved levels (regular files; symbolic links are not followed), in natural order:
    // "Level 2" before "Level 10".
    std::vector<std::string> List() const;
    bool Save(std::string_view name, const EditableLevel& level, std::string& error) const;
    // Refuses a symbolic link, as List leaves it out.
    std::optional<EditableLevel> Load(std::string_view name, std::string& error) const;
    bool Remove(std::string_view name, std::string& error) const;
    // The file a name is kept in; nullopt for a name that breaks the rule.
    std::optional<std::string> PathOf(std::string_view name) const;
    const std::string& folder() const { return folder_; }

  private:
    std::string folder_;
};

}  // namespace rb
