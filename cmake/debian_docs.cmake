# Writes the documents a Debian package must hold, from the project's own: the man page
# compressed, a Debian changelog made from CHANGELOG.md (compressed), and a machine-readable
# copyright file made from LICENSE. Run as a script:
#   cmake -DCHANGELOG=... -DLICENSE=... -DMAN_PAGE=... -DPACKAGE=... -DMAINTAINER=...
#         -DOUTPUT=folder -P debian_docs.cmake
# Fails with a message when an input cannot be read or has no entry in the expected form.
cmake_minimum_required(VERSION 3.25)

find_program(GZIP_PROGRAM gzip REQUIRED)

# gzip -9n: the strongest compression, and neither the file's name nor its time inside, so
# the package comes out the same from the same sources.
function(compress source target)
    execute_process(COMMAND ${GZIP_PROGRAM} -9n -c ${source} OUTPUT_FILE ${target}
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip could not compress ${source} into ${target}")
    endif()
endfunction()

# The RFC 5322 date of a YYYY-MM-DD day, at midnight UTC.
function(rfc_date day result)
    if(NOT day MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
        message(FATAL_ERROR "${CHANGELOG}: '${day}' is no date of the form YYYY-MM-DD")
    endif()
    set(year ${CMAKE_MATCH_1})
    math(EXPR month "1${CMAKE_MATCH_2} - 100")
    math(EXPR date "1${CMAKE_MATCH_3} - 100")
    # Sakamoto's weekday: 0 is Sunday.
    set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
    math(EXPR index "${month} - 1")
    list(GET offsets ${index} offset)
    set(y ${year})
    if(month LESS 3)
        math(EXPR y "${y} - 1")
    endif()
    math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${date}) % 7")
    set(weekdays Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET weekdays ${weekday} weekdayName)
    list(GET months ${index} monthName)
    set(${result} "${weekdayName}, ${CMAKE_MATCH_3} ${monthName} ${year} 00:00:00 +0000"
        PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${OUTPUT})
compress(${MAN_PAGE} ${OUTPUT}/${PACKAGE}.1.gz)

# The changelog: each "## VERSION - DATE" section becomes an entry, its paragraphs and
# list items the entry's items, without the Markdown emphasis.
file(STRINGS ${CHANGELOG} lines)
set(text "")
set(version "")
set(startsItem TRUE)
foreach(line IN LISTS lines)
    if(line MATCHES "^## ([^ ]+) - ([^ ]+)$")
        if(NOT version STREQUAL "")
            string(APPEND text "\n -- ${MAINTAINER}  ${date}\n\n")
        endif()
        set(version ${CMAKE_MATCH_1})
        rfc_date(${CMAKE_MATCH_2} date)
        string(APPEND text "${PACKAGE} (${version}) unstable; urgency=medium\n\n")
        set(startsItem TRUE)
    elseif(version STREQUAL "")
        # The file's heading and preamble belong to no release.
    elseif(line STREQUAL "")
        set(startsItem TRUE)
    else()
        string(REGEX REPLACE "\\*\\*|`" "" line "${line}")
        if(line MATCHES "^- (.*)$")
            string(APPEND text "  * ${CMAKE_MATCH_1}\n")
        elseif(startsItem)
            string(STRIP "${line}" line)
            string(APPEND text "  * ${line}\n")
        else()
            string(STRIP "${line}" line)
            string(APPEND text "    ${line}\n")
        endif()
        set(startsItem FALSE)
    endif()
endforeach()
if(version STREQUAL "")
    message(FATAL_ERROR "${CHANGELOG} has no section '## VERSION - YYYY-MM-DD'")
endif()
string(APPEND text "\n -- ${MAINTAINER}  ${date}\n")
file(WRITE ${OUTPUT}/changelog "${text}")
compress(${OUTPUT}/changelog ${OUTPUT}/changelog.gz)

# The copyright file: LICENSE's copyright line and its terms, as the format wants them.
file(READ ${LICENSE} license)
if(NOT license MATCHES "Copyright \\(c\\) ([^\n]+)\n+(.*)$")
    message(FATAL_ERROR "${LICENSE} has no line 'Copyright (c) YEAR HOLDER'")
endif()
set(holder ${CMAKE_MATCH_1})
string(STRIP "${CMAKE_MATCH_2}" terms)
string(REGEX REPLACE "\n\n+" "\n.\n" terms "${terms}")
string(REGEX REPLACE "\n" "\n " terms "${terms}")
file(WRITE ${OUTPUT}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: Sortwick\n"
     "Upstream-Contact: ${MAINTAINER}\n"
     "\n"
     "Files: *\n"
     "Copyright: ${holder}\n"
     "License: Expat\n"
     " ${terms}\n")
