// Resource identifiers. Shared by the .rc files and the code.
#pragma once

// Application.
#define IDR_MAINFRAME 128        // application icon, big icon of every dialog
#define IDS_APP_TITLE 57344      // "Parlourscape 3.5": the settings key
#define ID_HELP_INDEX 57670

// Tray.
#define IDR_TRAYMENU 130
#define IDI_TRAY 134
#define IDI_TRAY_BLINK 147
#define ID_TRAY_NEW_ALBUM 32806
#define ID_TRAY_OPEN_ALBUM 32805
#define ID_TRAY_CALENDAR 32863
#define ID_TRAY_WALLPAPER 32827
#define ID_TRAY_CLEAR_WALLPAPER 32826
#define ID_TRAY_ICON_TEXT_CLEAR 32907
#define ID_TRAY_ICON_TEXT_RESTORE 32909
#define ID_TRAY_ABOUT 32772
#define ID_TRAY_SETTINGS 32815
#define ID_TRAY_EXIT 32771
#define ID_TRAY_HELP 32816

// Splash and progress windows.
#define IDB_SPLASH 157
#define IDD_PROGRESS 146
#define IDD_PROGRESS2 166
#define IDD_THUMB_PROGRESS 193
#define IDC_PROGRESS_TEXT 1043
#define IDC_PROGRESS_BAR 1055
#define IDC_PROGRESS2_TEXT 1071
#define IDC_PROGRESS2_UPPER 1070
#define IDC_PROGRESS2_LOWER 1056
#define IDC_THUMB_PICTURE 1136
#define IDC_THUMB_ITEM 1137
#define IDC_THUMB_INTERRUPT 1135

// Single-picture wallpaper window.
#define IDD_DIRECT_WALL 158
#define IDC_DIRECT_CENTER 1050
#define IDC_DIRECT_TILE 1051
#define IDC_DIRECT_STRETCH 1052
#define IDC_DIRECT_PREVIEW 1053
#define IDC_DIRECT_CLEAR 1054

// Calendar: the arrangement commands of the calendar editor's function menu.
#define ID_CAL_ARRANGE_COLUMNS_ALL 32892
#define ID_CAL_ARRANGE_ROWS_ALL 32893
#define ID_CAL_ARRANGE_COLUMNS_2 32895
#define ID_CAL_ARRANGE_COLUMNS_3 32896
#define ID_CAL_ARRANGE_COLUMNS_4 32897
#define ID_CAL_ARRANGE_ROWS_2 32898
#define ID_CAL_ARRANGE_ROWS_3 32899
#define ID_CAL_ARRANGE_ROWS_4 32900
#define ID_CAL_ARRANGE_COLUMNS_5 32901
#define ID_CAL_ARRANGE_COLUMNS_6 32902
#define ID_CAL_ARRANGE_ROWS_5 32903
#define ID_CAL_ARRANGE_ROWS_6 32904
