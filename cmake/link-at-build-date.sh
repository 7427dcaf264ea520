#!/bin/sh
# Link launcher: runs the link with the time stamp of the build date that
# BuildDate.cmake fixed ($1), for the linker's image header.
SOURCE_DATE_EPOCH=$(cat "$1")
export SOURCE_DATE_EPOCH
shift
exec "$@"
