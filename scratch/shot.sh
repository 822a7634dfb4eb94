#!/usr/bin/env bash
# usage: shot.sh WxH outprefix [lang]
set -u
size=$1; out=$2; lang=${3:-zh-cn}
export WARESIDE_DATA_DIR=/tmp/w30a/data WARESIDE_CONFIG_DIR=/tmp/w30a/data/config
bin=/work/wt-w30a/build/apps/wareside/wareside
xvfb-run -a -s "-screen 0 ${size}x24" bash -c "
  openbox >/dev/null 2>&1 & wm=\$!
  sleep 1
  taskset -c 2-7 $bin --user demo --lang $lang & pid=\$!
  sleep 6
  import -window root ${out}_portal.png
  ${STEPS:-true}
  kill \$pid; kill \$wm
"
