#!/usr/bin/env python3
"""Builds the character table MYWB (resources/core/MYWB.txt) that pinyin
initials are computed from.

Run by a developer when the table needs rebuilding; the program only reads the
committed file. Sources are two Debian packages:

  unicode-data     /usr/share/unicode/Unihan_Readings.txt.bz2  (readings)
                   /usr/share/unicode/Unihan_Variants.txt.bz2  (traditional forms)
  ibus-table-wubi  /usr/share/ibus-table/tables/wubi-*.db      (five-stroke codes)

Layout of every line, GBK bytes ended by CR LF:

  char(2) traditional(2) ① PINYIN ② WUBI ③ pinyin-initial ④ wubi-initial

Every Chinese character of GBK gets one line per reading (kMandarin and the
readings of the modern dictionaries); the lines stand in pinyin order, GB 2312
characters first, so a character with two readings is found by the reading
that comes first in the alphabet, as the table has always worked. Then come the full-width digits, letters and punctuation, the ASCII
letters and digits written twice, and last the not-found line of blanks.
"""

import argparse
import bz2
import os
import re
import sqlite3
import sys
import unicodedata

UNIHAN_DIR = '/usr/share/unicode'
WUBI_DBS = ['/usr/share/ibus-table/tables/wubi-haifeng86.db',
            '/usr/share/ibus-table/tables/wubi-jidian86.db']

MARKS = ('\u2460', '\u2461', '\u2462', '\u2463')  # ① ② ③ ④ (GBK A2D9..A2DC)

# Unihan covers unified ideographs only; the ideographic zero of dates
# (二〇二四年) is a GBK Chinese character all the same.
EXTRA_READINGS = {'\u3007': ['LING']}


def read_unihan(name, fields):
    data = {}
    with bz2.open(os.path.join(UNIHAN_DIR, name), 'rt', encoding='utf-8') as f:
        for line in f:
            if line.startswith('#') or not line.strip():
                continue
            code, field, value = line.rstrip('\n').split('\t', 2)
            if field in fields:
                data.setdefault(chr(int(code[2:], 16)), {})[field] = value
    return data


def toneless(reading):
    """'lǘ' -> 'LV', 'cháng' -> 'CHANG', 'ḿ' -> 'M'."""
    decomposed = unicodedata.normalize('NFD', reading)
    out = []
    for i, ch in enumerate(decomposed):
        if unicodedata.combining(ch):
            continue
        if ch in 'uU' and decomposed[i + 1:i + 2] == '\u0308':
            out.append('V')
        else:
            out.append(ch.upper())
    text = ''.join(out)
    return text if re.fullmatch(r'[A-Z]{1,6}', text) else None


def dictionary_readings(value):
    """kXHC1983 / kTGHZ2013 values: 'loc:reading loc,loc:reading,reading'."""
    result = []
    for item in value.split():
        for reading in item.split(':', 1)[-1].split(','):
            result.append(reading)
    return result


def readings_of(ch, readings):
    """Distinct toneless readings, the customary one first.

    The standard readings: the customary reading (kMandarin) and, for a
    character that a corpus of modern text shows (kHanyuPinlu), the readings it
    is met with there, so that a common character is not found under a reading
    met only in dictionaries (无 stays WU, not MO). A character the corpus never
    met takes the modern dictionaries' readings (吖 is found as A), and last
    the large dictionary's.
    """
    fields = readings.get(ch, {})
    ordered = []
    if 'kMandarin' in fields:
        ordered += fields['kMandarin'].split()
    if 'kHanyuPinlu' in fields:
        ordered += [r.split('(')[0] for r in fields['kHanyuPinlu'].split()]
    else:
        for key in ('kXHC1983', 'kTGHZ2013'):
            if key in fields:
                ordered += dictionary_readings(fields[key])
    if not ordered and 'kHanyuPinyin' in fields:
        ordered += dictionary_readings(fields['kHanyuPinyin'])
    result = []
    for r in ordered:
        t = toneless(r)
        if t and t not in result:
            result.append(t)
    return result


def read_wubi():
    """Shortest five-stroke code per character; the first database wins."""
    codes = {}
    for path in WUBI_DBS:
        if not os.path.exists(path):
            continue
        db = sqlite3.connect(path)
        found = {}
        for keys, phrase in db.execute('select tabkeys, phrase from phrases'):
            if len(phrase) != 1 or not re.fullmatch(r'[a-y]{1,4}', keys):
                continue
            best = found.get(phrase)
            if best is None or (len(keys), keys) < (len(best), best):
                found[phrase] = keys
        # The decomposition codes cover characters that have no typing entry.
        for zi, keys in db.execute('select zi, goucima from goucima'):
            if len(zi) == 1 and zi not in found and keys and re.fullmatch(r'[a-y]{1,4}', keys):
                found[zi] = keys
        db.close()
        for ch, keys in found.items():
            codes.setdefault(ch, keys.upper())
    return codes


def gbk_bytes(ch):
    try:
        b = ch.encode('gbk')
    except UnicodeEncodeError:
        return None
    return b if len(b) == 2 else None


def gbk_chinese():
    """Every Chinese character of GBK, in GBK code order."""
    chars = []
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            if trail == 0x7F:
                continue
            try:
                ch = bytes([lead, trail]).decode('gbk')
            except UnicodeDecodeError:
                continue
            name = unicodedata.name(ch, '')
            if name.startswith(('CJK UNIFIED IDEOGRAPH', 'CJK COMPATIBILITY IDEOGRAPH')) or ch == '\u3007':
                chars.append(ch)
    return chars


def is_gb2312(ch):
    try:
        ch.encode('gb2312')
        return True
    except UnicodeEncodeError:
        return False


def line(ch, trad, pinyin, wubi):
    fields = (pinyin, wubi, pinyin[:1], wubi[:1])
    text = ch + trad + ''.join(m + f for m, f in zip(MARKS, fields))
    return text.encode('gbk') + b'\r\n'


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('-o', '--output', default=os.path.join(here, '..', 'resources', 'core', 'MYWB.txt'))
    args = parser.parse_args()

    readings = read_unihan('Unihan_Readings.txt.bz2',
                           {'kMandarin', 'kXHC1983', 'kTGHZ2013', 'kHanyuPinyin', 'kHanyuPinlu'})
    variants = read_unihan('Unihan_Variants.txt.bz2', {'kTraditionalVariant'})
    wubi = read_wubi()

    entries = []  # (section, reading, gbk code, line)
    missing_reading = []
    for ch in gbk_chinese():
        own = EXTRA_READINGS.get(ch) or readings_of(ch, readings)
        if not own:
            # Compatibility ideographs carry their readings on the unified form.
            own = readings_of(unicodedata.normalize('NFC', ch), readings)
        if not own:
            missing_reading.append(ch)
            continue
        trad = ch
        for code in variants.get(ch, {}).get('kTraditionalVariant', '').split():
            v = chr(int(code[2:], 16))
            if v != ch and gbk_bytes(v):
                trad = v
                break
        code = wubi.get(ch) or wubi.get(unicodedata.normalize('NFC', ch)) or ''
        section = 0 if is_gb2312(ch) else 1
        for p in own:
            entries.append((section, p, gbk_bytes(ch), line(ch, trad, p, code)))
    entries.sort(key=lambda e: (e[0], e[1], e[2]))

    out = bytearray()
    for e in entries:
        out += e[3]

    # Full-width digits, capitals and the punctuation that has an ASCII twin
    # stand for that ASCII character; the rest stand for themselves. Full-width
    # small letters are left out on purpose.
    fullwidth = 0
    for code in range(0xFF01, 0xFF5F):
        ch = chr(code)
        plain = chr(code - 0xFEE0)
        if plain.islower():
            continue
        out += line(ch, ch, plain, plain)
        fullwidth += 1
    for ch in ('\uFFE5', '\uFFE3', '\u3002', '\u3001'):  # ￥ ￣ 。 、
        out += line(ch, ch, ch, ch)
        fullwidth += 1

    # ASCII written twice keeps the layout of two-byte cells; never looked up.
    for ch in '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz':
        out += (ch * 4 + ''.join(m + ch for m in MARKS)).encode('gbk') + b'\r\n'

    # Not-found entry: the last line, blanks everywhere.
    out += ('    ' + ''.join(m + ' ' for m in MARKS)).encode('gbk') + b'\r\n'

    with open(args.output, 'wb') as f:
        f.write(out)
    total = sum(len(e[3]) for e in entries)
    print(f'{args.output}: {len(out)} bytes, {len(entries)} characters in {total} lines, '
          f'{fullwidth} full-width lines; no reading for {len(missing_reading)}: {"".join(missing_reading)}',
          file=sys.stderr)


if __name__ == '__main__':
    main()
