#!/usr/bin/env python3
"""Plays the game twice on the headless host in one language (LANG=<locale>), beside a stand-in on
the game's service port in a network namespace of their own: the first start through
tools/tour/language.script (consent forms, title, resume and leave panels, privacy screen), the
second through tools/tour/language-rating.script (the rating prompt), and another first start, on
a data folder of its own, through tools/tour/language-year.script (the year-of-birth form). Fails when a visible text of
any dump holds an English word outside the names of games, places and addresses, or when a request
to the services did not ask in the language (the stand-in's log).

usage: check_language_run.py COSY_ROOMS STANDIN PORT SCRIPT RATING_SCRIPT YEAR_SCRIPT PROMO_DATA LOCALE TAG WORKDIR
"""
import glob
import json
import os
import re
import shutil
import subprocess
import sys

exe, standin, port, script, rating, year, promo, locale, tag, work = sys.argv[1:11]
exe, standin, script, rating, year, promo, work = (os.path.abspath(p) for p in (exe, standin, script, rating, year, promo, work))
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
if subprocess.run(['unshare', '-rn', 'true'], capture_output=True).returncode != 0:
    print('no network namespace to be had here (unshare -rn); not run')
    sys.exit(0)

env = {k: v for k, v in os.environ.items() if k not in ('LC_ALL', 'LC_MESSAGES', 'LANGUAGE')}
env.update(LANG=locale, COSY_HEADLESS='1', COSY_DATA_HOME=os.path.join(work, 'data'))
# The stand-in and the game share a namespace with nothing but loopback; the game's built-in
# addresses name the stand-in's port.
runner = ('ip link set lo up && "$1" --port "$2" --log "$3" --port-file "$4" >/dev/null 2>&1 & sp=$!; '
          'while [ ! -s "$4" ]; do sleep 0.05; done; "$5" --headless --script "$6"; rc=$?; kill $sp; wait $sp; exit $rc')
failures = []
for i, s in enumerate((script, rating, year)):
    pf = os.path.join(work, 'port%d' % i)
    run = subprocess.run(['unshare', '-rn', 'sh', '-c', runner, 'sh', standin, port, os.path.join(work, 'requests.jsonl'),
                          pf, exe, s], cwd=work, capture_output=True, text=True, timeout=600,
                         env=dict(env, COSY_DATA_HOME=os.path.join(work, 'data-year' if s == year else 'data')))
    if run.returncode != 0:
        failures.append('run %d: exit code %d: %s' % (i + 1, run.returncode, run.stderr[-2000:]))

# Names: the games' titles in the promotion answers, this game's, the maker's and the sample address.
names = {'Cosy Rooms', 'Marlowby Games', 'Marlowby', 'Sample Street', 'Sampletown'}
for f in glob.glob(os.path.join(promo, '**', '*.json'), recursive=True):
    for title in re.findall(r'"title"\s*:\s*"([^"]*)"', open(f, encoding='utf-8').read()):
        names.add(title)
names = sorted(names, key=len, reverse=True)


def visible_texts(node, shown=True):
    shown = shown and node.get('visible', True)
    if shown and node.get('text'):
        yield node['path'], node['text']
    for c in node.get('children', []):
        yield from visible_texts(c, shown)


def english_words(text):
    text = re.sub(r'\S*(://|@|www\.|\.example)\S*', ' ', text.lower())  # addresses
    for name in names:
        text = text.replace(name.lower(), ' ')
    return re.findall(r'[A-Za-z]{2,}', text)


dumps = sorted(glob.glob(os.path.join(work, '*.json')))
expected = ['consent-age', 'consent-year', 'consent-grownup', 'consent-choice', 'title', 'resume', 'leave', 'policy', 'rating']
for name in expected:
    if not os.path.exists(os.path.join(work, name + '.json')):
        failures.append('no dump %s.json' % name)
texts = 0
for d in dumps:
    tree = json.load(open(d, encoding='utf-8'))
    for path, text in visible_texts(tree):
        texts += 1
        words = english_words(text)
        if words:
            failures.append('%s: %s: English %s in %r' % (os.path.basename(d), path, words[:5], text[:80]))
if texts < 20:
    failures.append('only %d texts in the dumps' % texts)

requests = [json.loads(l) for l in open(os.path.join(work, 'requests.jsonl'), encoding='utf-8')] \
    if os.path.exists(os.path.join(work, 'requests.jsonl')) else []
routes = {r['route'].split('/')[0] for r in requests}
if not {'consent', 'promo', 'ads'} <= routes:
    failures.append('the services asked: %s' % sorted(routes))
for r in requests:
    if r.get('acceptLanguage') != tag:
        failures.append('%s asked in %r' % (r['target'], r.get('acceptLanguage')))

for f in failures:
    print('FAIL:', f)
print('%s: %d dumps, %d texts, %d requests' % (locale, len(dumps), texts, len(requests)))
sys.exit(1 if failures else 0)
