list(APPEND PS_CORE_SOURCES calendar/calendar_style.cpp calendar/month.cpp calendar/pattern.cpp
  calendar/arrange.cpp calendar/holiday.cpp calendar/holiday_file.cpp calendar/utf8_text.cpp
  calendar/lunar.cpp calendar/background_layout.cpp calendar/saved_arrangement.cpp)
if(PS_WINDOWS)
  list(APPEND PS_WIN_SOURCES calendar/win/arrange_commands.cpp calendar/win/calendar_render.cpp calendar/win/holiday_file_win.cpp
       calendar/win/calendar_style_settings.cpp calendar/win/calendar_style_dlg.cpp calendar/win/holiday_dlg.cpp
       calendar/win/year_month_dlg.cpp calendar/win/background.cpp calendar/win/generate.cpp
       calendar/win/calendar_panel_dlg.cpp calendar/win/calendar_dlg.cpp calendar/win/calendar_store.cpp)
endif()
