"""What the listening and reading paper builders share: the display languages,
the headings of the house explanation structure, the score bands, the
program's content guard, and writing (or checking) the generated files.

A rule the program applies to both modules lives here once, so that the two
builders can never drift apart on it.
"""

import json
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

LANGS = ("zh", "en", "es", "ar")

HEADINGS = {
    "en": ("Correct Option", "Core Evidence (FR)", "Option-by-Option Elimination",
           "Common Trap", "Exam Strategy", "Key French Expressions"),
    "zh": ("正确答案", "核心证据（法语原句）", "选项逐项排除", "常见误区", "考试策略",
           "法语关键词"),
    "es": ("Opción correcta", "Evidencia clave (FR)", "Eliminación opción por opción",
           "Trampa común", "Estrategia de examen", "Expresiones clave en francés"),
    "ar": ("الإجابة الصحيحة", "الدليل الأساسي (FR)", "استبعاد الخيارات واحداً واحداً",
           "فخ شائع", "استراتيجية الامتحان", "تعبيرات فرنسية أساسية"),
}

# Level, first and last question, points per question: the same for both modules.
SCORE_BANDS = [
    ("A1", 1, 4, 3),
    ("A2", 5, 10, 9),
    ("B1", 11, 19, 15),
    ("B2", 20, 29, 21),
    ("C1", 30, 35, 26),
    ("C2", 36, 39, 33),
]


def level_for(number):
    for level, start, end, _ in SCORE_BANDS:
        if start <= number <= end:
            return level
    raise ValueError(f"question number {number} is outside the score bands")


def scoring(clb_bands):
    """A paper's "scoring" object; each module has its own CLB cut-offs."""
    return {
        "bands": [
            {"level": level, "question_start": start, "question_end": end,
             "points_per_question": points}
            for level, start, end, points in SCORE_BANDS
        ],
        "clb_mapping": [
            {"clb": clb, "cefr": cefr, "min_score": low, "max_score": high}
            for clb, cefr, low, high in clb_bands
        ],
    }


# --- The program's content guard, restated so that a text it would hide never
# reaches a paper file. ---------------------------------------------------------

_LATIN = re.compile("[A-Za-zÀ-ÖØ-öø-ÿ]")
_ARABIC = re.compile("[\u0600-\u06FF]")
_CJK = re.compile("[\u4E00-\u9FFF]")
_BREAK = re.compile("[.!?;。！？；]")


def looks_wrong_language(text, lang):
    text = text.strip()
    if not text:
        return False
    cjk = len(_CJK.findall(text))
    arabic = len(_ARABIC.findall(text))
    latin = len(_LATIN.findall(text))
    points = len(text)
    if lang == "zh":
        return ((cjk == 0 and latin >= 8) or (cjk <= 2 and latin >= 22)
                or (cjk > 0 and latin > 1.35 * cjk + 40))
    if lang == "ar":
        return ((arabic == 0 and latin >= 8) or (arabic <= 2 and latin >= 18)
                or (arabic > 0 and latin > 1.4 * arabic + 36))
    if lang in ("en", "es"):
        return ((cjk >= 3 and cjk / points >= 0.12)
                or (arabic >= 3 and arabic / points >= 0.12))
    return False


def looks_truncated(lang, source, translation):
    source, translation = source.strip(), translation.strip()
    if not source or not translation:
        return False
    if len(_BREAK.findall(source)) < 2 or len(source) < 120:
        return False
    ratio = {"zh": 0.22, "ar": 0.24}.get(lang, 0.30)
    return len(translation) < len(source) * ratio


# --- Output. -------------------------------------------------------------------

def dump(value):
    """The one JSON layout of every generated file, so that runs are byte-identical."""
    return json.dumps(value, ensure_ascii=False, indent=2) + "\n"


def write_outputs(outputs, check, announce=False):
    """Writes each text of outputs (path below the root -> text); with check,
    writes nothing and fails when a file differs. Returns the exit status."""
    stale = []
    for relative, text in outputs.items():
        path = ROOT / relative
        if check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(relative)
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
        if announce:
            print(f"wrote {relative}")
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0
