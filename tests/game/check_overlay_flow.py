#!/usr/bin/env python3
"""Plays tools/tour/overlay.script on the headless host with a kept policy text (as a run that read
the policy before would have it) and checks its dumps: the resume panel after an unexpected trip to
the background and gone after the tap, the leave panel on back and gone after no, the settings
corner in the title's corner, the grown-up gate its privacy button shows, the policy screen above
everything once a grown-up passed it, the drag that moves the text and
the thumb, and the close button.

usage: check_overlay_flow.py COSY_ROOMS SCRIPT POLICY_PAGE WORKDIR
"""
import json
import os
import re
import shutil
import struct
import subprocess
import sys

exe, script, page_file, work = (os.path.abspath(a) for a in sys.argv[1:5])
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
data = os.path.join(work, 'data')
page = open(page_file, encoding='utf-8').read()
body = page[page.index('<body>'):page.index('</body>') + 7].replace('<br />', '').replace('{{origin}}', 'https://www.marlowby.example')
record = body.encode('utf-8')
cache = os.path.join(data, 'cosy-rooms', 'com.marlowby.cosyrooms', 'privacyPolicyMarlowby', 'privacypolicy.ptx')
os.makedirs(os.path.dirname(cache))
with open(cache, 'wb') as f:
    f.write(struct.pack('>H', len(record)) + record)

env = dict(os.environ, COSY_HEADLESS='1', COSY_DATA_HOME=data)
offline = ['unshare', '-rn'] if subprocess.run(['unshare', '-rn', 'true'], capture_output=True).returncode == 0 else []
run = subprocess.run(offline + [exe, "--headless", "--script", script], cwd=work, env=env,
                     capture_output=True, text=True, timeout=600)
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


check(run.returncode == 0, 'exit code %d: %s' % (run.returncode, run.stderr[-2000:]))


def load(name):
    with open(os.path.join(work, name)) as f:
        return json.load(f)


def find(tree, pattern):
    out = []
    stack = [tree]
    while stack:
        n = stack.pop()
        if re.search(pattern, n['path'] or ''):
            out.append(n)
        stack.extend(n.get('children', []))
    return out


def shown(tree, pattern):
    """Visible along its whole path from the stage."""
    def walk(n, visible):
        visible = visible and n['visible']
        if re.search(pattern, n['path'] or '') and visible:
            return True
        return any(walk(c, visible) for c in n.get('children', []))
    return walk(tree, True)


def top(tree):
    """The topmost child of the stage below the native layer (which the platform keeps above all)."""
    return [c for c in tree['children'] if c['path'] != 'nativeLayer'][-1]


if not failures:
    title = load('title.json')
    corner = find(title, r'btn\.menu\.btnPrv\.btnMainPrivacy$')
    check(len(corner) == 1 and corner[0]['bounds'][0] < 200 and corner[0]['bounds'][1] > 568,
          'the privacy button stands in the bottom left corner of the title')
    resume = load('resume.json')
    check(top(resume)['path'] == 'leaveui' and shown(resume, r'^leaveui\.resume_ui$'), 'the resume panel on top')
    check(not shown(load('resumed.json'), r'^leaveui'), 'the tap takes the resume panel away')
    leave = load('leave.json')
    check(shown(leave, r'^leaveui\.leave_ui\.leaveui_yes$') and not shown(leave, r'^leaveui\.resume_ui$'),
          'back opens the leave panel')
    check(not shown(load('left.json'), r'^leaveui'), 'no takes the leave panel away')
    gate = load('gate.json')
    check(shown(gate, r'^nativeLayer\.grownUpGate$') and top(gate)['class'] != 'McPolicy',
          'the privacy button shows the grown-up gate, not yet the policy')
    policy, scrolled = load('policy.json'), load('scrolled.json')
    check(not find(policy, r'grownUpGate'), 'passed, the gate is gone')
    check(top(policy)['class'] == 'McPolicy', 'the policy screen on top')
    text = [n for n in find(policy, r'\.txt$') if n['text'] and 'Privacy Policy' in n['text']]
    check(bool(text) and 'How to reach us' in text[0]['text'], 'the kept policy is shown')
    y0 = find(policy, r'^[^.]+\.txt$')[0]['y']
    y1 = find(scrolled, r'^[^.]+\.txt$')[0]['y']
    t0 = find(policy, r'\.btnScroll$')[0]['y']
    t1 = find(scrolled, r'\.btnScroll$')[0]['y']
    check(y0 == -340 and abs(y1 - (y0 - 500)) < 1e-6, 'the drag moves the text by the pointer (%s -> %s)' % (y0, y1))
    check(t0 == -260 and t1 > t0, 'the thumb follows (%s -> %s)' % (t0, t1))
    check(top(load('closed.json'))['class'] != 'McPolicy', 'the close button takes the screen away')

for f in failures:
    print('FAIL:', f)
sys.exit(1 if failures else 0)
