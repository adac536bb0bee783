#!/usr/bin/env python3
"""The leave panel's yes on the headless host: the run ends at once with exit code 0 (the script's
later lines never run) and the consent store is on disk.

usage: check_leave_quit.py COSY_ROOMS WORKDIR
"""
import glob
import os
import shutil
import subprocess
import sys

exe, work = sys.argv[1], sys.argv[2]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
script = os.path.join(work, 'quit.script')
with open(script, 'w') as f:
    f.write('wait 400\nkey back\nwait 2\nclick @leaveui_yes\nscreenshot after-yes.png\n')
env = dict(os.environ, COSY_HEADLESS='1', COSY_DATA_HOME=os.path.join(work, 'data'))
run = subprocess.run([exe, '--headless', '--script', script], cwd=work, env=env, capture_output=True, text=True,
                     timeout=300)
failures = []
if run.returncode != 0:
    failures.append('exit code %d: %s' % (run.returncode, run.stderr[-2000:]))
if os.path.exists(os.path.join(work, 'after-yes.png')):
    failures.append('the script went on after yes')
if not glob.glob(os.path.join(work, 'data', '**', 'kv', 'quillEU.json'), recursive=True):
    failures.append('the consent store was not written out')
for f in failures:
    print('FAIL:', f)
sys.exit(1 if failures else 0)
