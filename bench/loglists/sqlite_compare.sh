#!/bin/sh
# The sqlite3 command-line shell doing what the log grids do with the rows of
# loglists_bench (20,000 logs of 40 athletes over 60 days, and over three
# years): join each log to its athlete, write the texts of every log, and
# total every column per athlete and period (day or year) and per athlete.
# Prints, for each band style, the first query's time in a fresh sqlite3
# process (the database file in the page cache, as the diary's log files
# are) beside loglists_bench's *First cases, which are fresh processes too,
# and the warm time (the last of three runs in one process) beside the
# *Second cases; output goes to /dev/null. With ROUNDS=n and LOGLISTS_BENCH
# set to the bench's path, the two sides alternate for n rounds, each a fresh
# process: the bench's yearly first showing, then sqlite3's fresh yearly query.
#   bench/loglists/sqlite_compare.sh [folder for the database file]
set -eu
dir=${1:-$(mktemp -d)}
db="$dir/loglists_compare.sqlite"
rm -f "$db"

# days: spread of the logs; the start of log i is as loglists_bench gives it.
make_logs() {
    cat <<SQL
DROP TABLE IF EXISTS logs;
CREATE TABLE logs (id INTEGER PRIMARY KEY, athlete INTEGER, name TEXT, start REAL, duration REAL,
                   distance REAL, avgspeed REAL, avghr INTEGER, maxhr INTEGER, minhr INTEGER,
                   peakepoc REAL, weight REAL, feeling INTEGER);
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999)
INSERT INTO logs SELECT i, i % 40, 'Log ' || i, 2458854.5 + (i * $1.0) / 20000 + 0.25, 1800 + i % 3600,
                        5000 + i % 20000, 3 + (i % 10) * 0.1, 120 + i % 50, 160 + i % 30, 60 + i % 20,
                        i % 90, 60 + i % 30, i % 5 FROM n;
SQL
}

# period: strftime format of the band ('%Y-%m-%d' daily, '%Y' yearly).
query() {
    cat <<SQL
WITH texts AS (
  SELECT a.id AS athlete, a.name AS athlete_name, strftime('$1', l.start) AS period, l.name,
         strftime('%d.%m.%Y', l.start) AS date_text, time(l.duration, 'unixepoch') AS duration_text,
         strftime('%H:%M:%S', l.start) AS start_text, strftime('%H:%M:%S', l.start + l.duration / 86400) AS end_text,
         printf('%.2f km', l.distance / 1000) AS distance_text, printf('%.1f km/h', l.avgspeed * 3.6) AS speed_text,
         l.avghr || ' bpm' AS avghr_text, l.maxhr || ' bpm' AS maxhr_text, l.minhr || ' bpm' AS minhr_text,
         printf('%.1f ml/kg', l.peakepoc) AS epoc_text, printf('%.1f kg', l.weight) AS weight_text,
         l.feeling AS feeling_text, l.duration, l.distance, l.avgspeed, l.avghr, l.maxhr, l.minhr, l.peakepoc, l.weight
  FROM logs l JOIN athletes a ON a.id = l.athlete)
SELECT athlete_name, period, count(*), group_concat(name || date_text || duration_text || start_text || end_text
         || distance_text || speed_text || avghr_text || maxhr_text || minhr_text || epoc_text || weight_text
         || feeling_text, '|'),
       time(sum(duration), 'unixepoch'), printf('%.2f km', sum(distance) / 1000), printf('%.1f', avg(avgspeed)),
       printf('%.1f bpm', avg(avghr)), max(maxhr) || ' bpm', min(minhr) || ' bpm', printf('%.1f', max(peakepoc)),
       printf('%.1f kg', avg(weight))
FROM texts GROUP BY athlete, period
UNION ALL
SELECT athlete_name, 'Summary', count(*), NULL, time(sum(duration), 'unixepoch'), printf('%.2f km', sum(distance) / 1000),
       printf('%.1f', avg(avgspeed)), printf('%.1f bpm', avg(avghr)), max(maxhr) || ' bpm', min(minhr) || ' bpm',
       printf('%.1f', max(peakepoc)), printf('%.1f kg', avg(weight))
FROM texts GROUP BY athlete
ORDER BY 1, 2;
SQL
}

run() {   # label, days, period format
    make_logs "$2" | sqlite3 "$db"
    fresh "$1" "$3"
    {
        echo ".output /dev/null"
        echo ".timer on"
        query "$3"; query "$3"; query "$3"
    } | sqlite3 "$db" 2>&1 | grep '^Run Time' | tail -n 1 | sed "s/^/$1 (warm, last of 3): /"
}

fresh() {   # label, period format: the first query of a fresh process
    {
        echo ".output /dev/null"
        echo ".timer on"
        query "$2"
    } | sqlite3 "$db" 2>&1 | grep '^Run Time' | sed "s/^/$1 (fresh process): /"
}

sqlite3 "$db" "CREATE TABLE athletes (id INTEGER PRIMARY KEY, name TEXT);
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 39)
INSERT INTO athletes SELECT i, 'Athlete ' || i FROM n;"
run "daily bands" 60 '%Y-%m-%d'
run "yearly bands" 1095 '%Y'
i=0
while [ "$i" -lt "${ROUNDS:-0}" ]; do
    i=$((i + 1))
    "$LOGLISTS_BENCH" --benchmark_filter='^YearlyFirst/' 2>/dev/null | grep manual_time | sed "s/^/round $i: /"
    fresh "round $i: sqlite3 yearly bands" '%Y'
done
