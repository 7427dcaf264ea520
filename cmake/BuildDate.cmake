# Run at every build (cmake -DOUT=<dir> -P BuildDate.cmake): fixes the date of
# this day's build in OUT, once a day, so that nothing relinks until the date
# changes. The plugin's link time stamp is taken from build_date.epoch, and
# its version resource from build_date.h: the date the plugin reads back from
# its own file is the date its version resource shows.
string(TIMESTAMP now "%Y;%m;%d;%s" UTC)  # one reading: the parts agree
list(GET now 0 year)
list(GET now 1 month)
list(GET now 2 day)
list(GET now 3 epoch)
set(date "${year}-${month}-${day}")
if(EXISTS "${OUT}/build_date.txt")
  file(READ "${OUT}/build_date.txt" previous)
  if(previous STREQUAL date)
    return()
  endif()
endif()
math(EXPR month_number "1${month} - 100")
math(EXPR day_number "1${day} - 100")
file(WRITE "${OUT}/build_date.h"
  "#define BUILD_DATE_NUMBERS ${year},${month_number},${day_number},0\n"
  "#define BUILD_DATE_TEXT \"${year}.${month}.${day}\"\n")
file(WRITE "${OUT}/build_date.epoch" "${epoch}")
file(WRITE "${OUT}/build_date.txt" "${date}")
