// Every setting of the program, by name, with its default: the one place
// where keys and defaults are spelt. Readers pass these to CSettingIO.
#pragma once

#include <cstdint>

struct IntSetting {
  const wchar_t* key;
  int32_t def;
};
struct TextSetting {
  const wchar_t* key;
  const wchar_t* def;
};

namespace settings {

constexpr const wchar_t* kDefaultData = L"DefaultData";  // named settings
constexpr const wchar_t* kSystemData = L"SystemData";    // window placements

// Start-up and the tray.
constexpr IntSetting kSplashMode{L"SplashMode", 1};
constexpr IntSetting kDtPaneModeEx{L"DtPaneModeEx", 0};
constexpr IntSetting kDtPaneModeAt{L"DtPaneModeAt", 0};
constexpr IntSetting kDtPaneModeWp{L"DtPaneModeWp", 0};
constexpr IntSetting kDoubleClickModeL{L"DoubleClickModeL", 2};
constexpr TextSetting kSpiFold{L"SpiFold", L""};
// 1 once the first start has said, from the tray icon, where the program
// lives (Windows 11 puts a new icon out of sight).
constexpr IntSetting kTrayHintShown{L"TrayHintShown", 0};
// Album background, pictures and frames.
constexpr IntSetting kBackMode{L"BackMode", 1};
constexpr IntSetting kBackColor{L"BackColor", 0};
constexpr IntSetting kTentativeMoveSize{L"TentativeMoveSize", 1};
constexpr IntSetting kBackXYMushi{L"BackXYMushi", 1};
constexpr IntSetting kWakuSize{L"WakuSize", 4};
constexpr IntSetting kWakuColor{L"WakuColor", 0xFFFFFF};
constexpr IntSetting kGraphHokanFlg{L"GRAPH_HOKAN_FLG", 1};
constexpr IntSetting kKabeHokanFlg{L"KABE_HOKAN_FLG", 1};
constexpr IntSetting kMouseSizeMode{L"MOUSE_SIZE_MODE", 1};
constexpr IntSetting kMouseSizeXyMode{L"MOUSE_SIZE_XY_MODE", 1};
// Album list and export.
constexpr IntSetting kPreviewMode{L"PreviewMode", 1};
constexpr IntSetting kAlbumPrevHokan{L"ALBUM_PREV_HOKAN", 1};
constexpr IntSetting kAlbumSortSw{L"AlbumSortSw", 1};
constexpr IntSetting kAlbumSortIndex{L"AlbumSortIndex", 3};
constexpr IntSetting kSaveFilterIndex{L"SaveFilterIndex", 1};
constexpr TextSetting kSaveDefaultPath{L"SaveDefaultPath", L""};
constexpr IntSetting kJpegQuality{L"JpegQuality", 80};
// Albums taking turns as the wallpaper while the tray runs: 0 off, 1 hourly,
// 2 daily, 3 at every start (any other value is off); 1 shuffles the order.
constexpr IntSetting kAlbumRotate{L"AlbumRotate", 0};
constexpr IntSetting kAlbumRotateShuffle{L"AlbumRotateShuffle", 0};
// The albums that take part, file names joined by "|" (none: every album).
constexpr TextSetting kAlbumRotateList{L"AlbumRotateList", L""};
// What the program made the wallpaper last from an album: the album's file
// name, the wallpaper file as written ("size*hash*path") and the local time
// in minutes since 2000 (-1: never); and the albums shown in this shuffled
// round. A wallpaper that no longer matches stops the rotation.
constexpr TextSetting kAlbumRotateLast{L"AlbumRotateLast", L""};
constexpr TextSetting kAlbumRotateMark{L"AlbumRotateMark", L""};
constexpr IntSetting kAlbumRotateTime{L"AlbumRotateTime", -1};
constexpr TextSetting kAlbumRotateRound{L"AlbumRotateRound", L""};
// Single-picture window and browsers.
constexpr IntSetting kDirectPosInfo{L"DirectPosInfo", 0};
constexpr IntSetting kDirectPrevHokan{L"DIRECT_PREV_HOKAN", 1};
// The single-picture window's Fit (1) or Fill (2), rendered by the program and
// applied centred; 0: the style of DirectPosInfo.
constexpr IntSetting kDirectFitFill{L"DirectFitFill", 0};
constexpr IntSetting kDirListSeparateMode{L"DirList_SeparateMode", 1};
constexpr IntSetting kDirListNewWindow{L"DirList_NewWindow", 0};
constexpr IntSetting kDirListReportMode{L"DirList_ReportMode", 0};
constexpr IntSetting kDirListSamColor{L"DirList_SamColor", 3};
constexpr IntSetting kDirListSamSize{L"DirList_SamSize", 64};
constexpr IntSetting kArchiveOpenMode{L"ArchiveOpenMode", 1};
// Pictures: 1 turns JPEG photos the way their camera recorded (Exif).
constexpr IntSetting kExifRotate{L"ExifRotate", 1};
// 1: pictures no reader or plug-in takes go to the Windows Imaging Component.
constexpr IntSetting kUseWic{L"UseWic", 1};
// Calendars.
constexpr IntSetting kCalGuideFlg{L"Cal_GuideFlg", 1};
constexpr IntSetting kCalSetMoveFlg{L"Cal_SetMoveFlg", 0};
constexpr IntSetting kCalPaintColor{L"Cal_PaintColor", 0};
constexpr IntSetting kCalColSunday{L"Cal_ColSunday", 0x0000FF};
constexpr IntSetting kCalColSaturday{L"Cal_ColSaturday", 0xFF0000};
constexpr IntSetting kCalColHoliday{L"Cal_ColHoliday", 0xFF00FF};
constexpr IntSetting kCalColWeekday{L"Cal_ColWeekday", 0xFFFFFF};
constexpr IntSetting kCalColYear{L"Cal_ColYear", 0xFFFFFF};
constexpr IntSetting kCalColMonth{L"Cal_ColMonth", 0x00FFFF};
constexpr IntSetting kCalColShadow{L"Cal_ColShadow", 0};
constexpr IntSetting kCalColWaku{L"Cal_ColWaku", 0xFFFFFF};
constexpr IntSetting kCalUseShadow{L"Cal_UseShadow", 1};
constexpr IntSetting kCalUseWaku{L"Cal_UseWaku", 0};
// "宋体" and nine blanks: thirteen bytes in code page 936.
constexpr TextSetting kCalFontName{L"Cal_FontName", L"\u5B8B\u4F53         "};
constexpr IntSetting kCalFontStyle{L"Cal_FontStyle", 1};
constexpr IntSetting kCalFontSize{L"Cal_FontSize", 24};
constexpr IntSetting kCalMargine{L"Cal_Margine", 8};
constexpr IntSetting kCalMargSpace{L"Cal_MargSpace", 3};
constexpr IntSetting kCalPattern{L"Cal_Pattern", 0};
// 1: the lunar festivals (Spring Festival, Qingming, Dragon Boat, Mid-Autumn)
// are drawn in the holiday colour beside the holiday file's days.
constexpr IntSetting kCalLunar{L"Cal_Lunar", 1};
// 1: while the tray runs, a calendar wallpaper still on the desktop is redrawn
// for the new month when the month changes.
constexpr IntSetting kCalAutoRefresh{L"Cal_AutoRefresh", 1};

// Window placements, section SystemData.
constexpr const wchar_t* kDirListWindowData = L"DirListWindowData";
constexpr const wchar_t* kInputWindowData = L"InputWindowData";
constexpr const wchar_t* kAlbumWindowData = L"AlbumWindowData";
constexpr const wchar_t* kDrectWindowData = L"DrectWindowData";
constexpr const wchar_t* kCalendWindowData = L"CalendWindowData";

// All integer settings, for checks that walk the whole table.
constexpr IntSetting kAllInts[] = {
    kSplashMode, kDtPaneModeEx, kDtPaneModeAt, kDtPaneModeWp, kDoubleClickModeL, kBackMode, kBackColor,
    kTentativeMoveSize, kBackXYMushi, kWakuSize, kWakuColor, kGraphHokanFlg, kKabeHokanFlg, kMouseSizeMode,
    kMouseSizeXyMode, kPreviewMode, kAlbumPrevHokan, kAlbumSortSw, kAlbumSortIndex, kSaveFilterIndex,
    kJpegQuality, kDirectPosInfo, kDirectPrevHokan, kDirectFitFill, kDirListSeparateMode, kDirListNewWindow,
    kDirListReportMode, kDirListSamColor, kDirListSamSize, kArchiveOpenMode, kCalGuideFlg, kCalSetMoveFlg,
    kCalPaintColor, kCalColSunday, kCalColSaturday, kCalColHoliday, kCalColWeekday, kCalColYear,
    kCalColMonth, kCalColShadow, kCalColWaku, kCalUseShadow, kCalUseWaku, kCalFontStyle, kCalFontSize,
    kCalMargine, kCalMargSpace, kCalPattern, kCalLunar, kCalAutoRefresh, kExifRotate, kUseWic, kTrayHintShown, kAlbumRotate,
    kAlbumRotateShuffle, kAlbumRotateTime};
constexpr TextSetting kAllTexts[] = {kSpiFold,         kSaveDefaultPath, kCalFontName,     kAlbumRotateList,
                                     kAlbumRotateLast, kAlbumRotateMark, kAlbumRotateRound};

}  // namespace settings
