#!/usr/bin/env python3
"""The ways a headless run ends, each just after a bed was put in the bedroom and moved (the move
within the second in which the rooms are written at most once): the leave panel's yes ends the run
at once (the script's later lines never run), and so does the script's last line. Either way the
exit code is 0 and the consent store and the bed where it was moved to are on disk.

usage: check_leave_quit.py COSY_ROOMS WORKDIR
"""
import glob
import os
import shutil
import subprocess
import sys

exe, work = (os.path.abspath(a) for a in sys.argv[1:3])
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)

BED = ('wait 400\nclick @titleMc.playBtn\nwait 125\nclick @selectBar.d1\nwait 50\n'
       'click @bar1.furnitureBtn\nclick @bar1.furnitureBar.d10\nwait 20\ndown 640 384\nmove 700 420\nup 700 420\n')
CASES = {
    'leave-yes': BED + 'key back\nwait 2\nclick @leaveui_yes\nscreenshot after-yes.png\n',
    'script-end': BED,
}

failures = []
for name, lines in CASES.items():
    case = os.path.join(work, name)
    os.makedirs(case)
    script = os.path.join(case, 'run.script')
    with open(script, 'w') as f:
        f.write(lines)
    data = os.path.join(case, 'data')
    env = dict(os.environ, COSY_HEADLESS='1', COSY_DATA_HOME=data)
    run = subprocess.run([exe, '--headless', '--script', script], cwd=case, env=env, capture_output=True,
                         text=True, timeout=300)
    if run.returncode != 0:
        failures.append('%s: exit code %d: %s' % (name, run.returncode, run.stderr[-2000:]))
    if os.path.exists(os.path.join(case, 'after-yes.png')):
        failures.append('%s: the script went on after yes' % name)
    if not glob.glob(os.path.join(data, '**', 'kv', 'quillEU.json'), recursive=True):
        failures.append('%s: the consent store was not written out' % name)
    rooms = glob.glob(os.path.join(data, '**', 'rooms.txt'), recursive=True)
    text = open(rooms[0]).read() if rooms else ''
    if not any(line.startswith('item 10 60 36 ') for line in text.splitlines()):
        failures.append('%s: the moved bed is not in the rooms on disk: %r' % (name, text))
for f in failures:
    print('FAIL:', f)
sys.exit(1 if failures else 0)
