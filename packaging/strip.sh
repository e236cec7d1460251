#!/bin/sh
# What cpack strips the program and its modules with: as Debian's dh_strip
# does, without the compiler's version comments. The version note
# (.note.tolvane.version) stays: only the section named .note goes.
exec strip --remove-section=.comment --remove-section=.note "$@"
