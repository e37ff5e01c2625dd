// Where the program keeps koralcfg.ini and its ports folder.
//
// A program folder the user can write (a build, a copy carried on a stick)
// keeps them beside the program, as always. An installed program's folder
// belongs to the system, so each user gets them under the user's
// configuration folder instead: $XDG_CONFIG_HOME/koral, or ~/.config/koral
// when that variable is unset, empty or not an absolute path. A program
// below /usr is an installed one even for the superuser, who could write
// there: the package's folder must hold only what the package put there.
#pragma once

#include <string>

namespace koral {

// What the choice depends on, gathered from the system by SettingsFolderFor.
struct SettingsFolderFacts {
    std::string programFolder;
    bool programFolderWritable = false;
    bool programFolderInstalled = false;  // below /usr
    std::string xdgConfigHome;            // $XDG_CONFIG_HOME as set, empty when unset
    std::string home;                     // the user's home folder, empty when unknown
};

// The folder of the settings file. When the program folder is not writable
// and no home folder is known either, the program folder (the settings then
// read as their defaults and are not saved).
std::string ChooseSettingsFolder(const SettingsFolderFacts& facts);

// The folder of the running program (from /proc/self/exe), "." when unknown.
std::string ThisProgramFolder();

// The facts of this process for `programFolder`: write access as the
// effective user, XDG_CONFIG_HOME, and HOME or else the password database.
SettingsFolderFacts GatherSettingsFolderFacts(const std::string& programFolder);

// The settings folder of the program in `programFolder`, created (with its
// missing parents, private to the user) when it is the user's configuration
// folder and does not exist yet.
std::string SettingsFolderFor(const std::string& programFolder);

// The ports folder: "ports" in the settings folder.
std::string PortsFolderFor(const std::string& programFolder);

// Creates `path` and its missing parents with mode 0700. True when it exists
// as a folder afterwards.
bool MakePrivateFolders(const std::string& path);

}  // namespace koral
