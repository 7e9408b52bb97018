#pragma once

#include <array>

// The command numbers of the main window's menus, toolbar and keys, and the
// language keys of their menu texts. The numbers double as the suffix of the
// toolbar tooltip keys ("IDS_TIP_%d").
namespace dmrcps::command {

inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFilePrint = 57607;
inline constexpr int kEditUndo = 57643;
inline constexpr int kEditRedo = 57644;
inline constexpr int kWindowCascade = 57650;
inline constexpr int kWindowTile = 57651;
inline constexpr int kAppAbout = 57664;
inline constexpr int kAppExit = 57665;
inline constexpr int kViewToolBar = 59392;
inline constexpr int kViewStatusBar = 59393;
inline constexpr int kProgramRead = 32771;
inline constexpr int kProgramWrite = 32772;
inline constexpr int kViewTreeBar = 32779;
inline constexpr int kFactory = 32792;
inline constexpr int kLanguage = 32798;
inline constexpr int kEmbedded = 32799;
inline constexpr int kTest = 32802;
inline constexpr int kFirmwareUpdate = 32804;
inline constexpr int kOnlineTest = 32805;
// Which link the radio is reached over (usb, tcp:HOST:PORT, sim).
inline constexpr int kConnection = 32806;
// Editor windows as tabs (View > Tabbed windows).
inline constexpr int kViewTabbed = 32807;
// The open codeplug to several radios at once, each with its own ID.
inline constexpr int kProgramFleet = 32808;
// The codeplug as readable text: File > Export as text, Import from text,
// Compare with.
inline constexpr int kFileExportText = 32830;
inline constexpr int kFileImportText = 32831;
inline constexpr int kFileCompare = 32832;

struct MenuText {
    int command;
    const char* key;
};

// Every menu command and the key of its text.
inline constexpr std::array kMenuTexts{
    MenuText{kFileNew, "MENU_FILE_NEW"},
    MenuText{kFileOpen, "MENU_FILE_OPEN"},
    MenuText{kFileSave, "MENU_FILE_SAVE"},
    MenuText{kFileSaveAs, "MENU_FILE_SAVE_AS"},
    MenuText{kFilePrint, "MENU_FILE_PRINT"},
    MenuText{kFileExportText, "MENU_FILE_EXPORT_TEXT"},
    MenuText{kFileImportText, "MENU_FILE_IMPORT_TEXT"},
    MenuText{kFileCompare, "MENU_FILE_COMPARE"},
    MenuText{kAppExit, "MENU_APP_EXIT"},
    MenuText{kEditUndo, "MENU_EDIT_UNDO"},
    MenuText{kEditRedo, "MENU_EDIT_REDO"},
    MenuText{kProgramRead, "MENU_PROGRAM_READ"},
    MenuText{kProgramWrite, "MENU_PROGRAM_WRITE"},
    MenuText{kProgramFleet, "MENU_PROGRAM_Fleet"},
    MenuText{kEmbedded, "MENU_PROGRAM_Embedded"},
    MenuText{kTest, "MENU_PROGRAM_Test"},
    MenuText{kOnlineTest, "MENU_PROGRAM_Test2"},
    MenuText{kFirmwareUpdate, "MENU_PROGRAM_Update"},
    MenuText{kConnection, "MENU_PROGRAM_Connection"},
    MenuText{kViewTreeBar, "MENU_VIEW_TREEBAR"},
    MenuText{kViewToolBar, "MENU_VIEW_TOOLBAR"},
    MenuText{kViewStatusBar, "MENU_VIEW_STATUS_BAR"},
    MenuText{kLanguage, "MENU_VIEW_LANGUAGE"},
    MenuText{kViewTabbed, "MENU_VIEW_TABBED"},
    MenuText{kWindowCascade, "MENU_WINDOW_CASCADE"},
    MenuText{kWindowTile, "MENU_WINDOW_TILE_HORZ"},
    MenuText{kAppAbout, "MENU_APP_ABOUT"},
    MenuText{kFactory, "MENU_FACTORY"},
};

// The top-level menus, left to right.
inline constexpr std::array kTopMenuKeys{"MENU_FILE", "MENU_EDIT",   "MENU_PROGRAM",
                                         "MENU_VIEW", "MENU_WINDOW", "MENU_HELP"};

// The toolbar, left to right; 0 is a separator.
inline constexpr std::array kToolBar{kFileOpen, kFileSave,  0, kProgramRead, kProgramWrite,
                                     0,         kFilePrint, 0, kLanguage};

}  // namespace dmrcps::command
