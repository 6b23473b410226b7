# Work spread over threads and the progress bars' throttle: portable.
list(APPEND PS_CORE_SOURCES ui/parallel.cpp ui/progress_throttle.cpp)
if(PS_WINDOWS)
  list(APPEND PS_WIN_SOURCES ui/app.cpp ui/instance.cpp ui/window.cpp ui/dialog.cpp ui/message_box.cpp
       ui/progress_dlg.cpp ui/data_exchange.cpp ui/spin.cpp ui/colour_swatch.cpp ui/common_dialogs.cpp
       ui/anchor.cpp ui/raise.cpp ui/gdi.cpp ui/property_sheet.cpp ui/folder_dialog.cpp
       ui/report_list.cpp ui/product_resources.cpp ui/system_library.cpp
       ui/job_runner.cpp ui/dpi.cpp)
endif()
