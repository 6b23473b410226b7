# calendar: prints one month as the calendar wallpaper sees it (first
# weekday, days, holidays from a holiday file; with a pattern and a cell size
# the bitmap size and where each day is drawn). For scripting and checks.
ps_add_tool(calendar)
