#!/usr/bin/env python3
"""Builds the listening catalogue and paper files from the question sources.

    python3 tools/content/listening/build_listening.py [--check]

Writes assets/data/listening_tests_metadata.json and
assets/data/listening/{display id}.json. With --check it writes nothing and
fails when the written files differ from what the sources give.

Before writing, every question is checked against the rules the program and
the content checker apply (one correct option, all four languages present,
translations in the right script and not cut short, structured explanations),
plus the rules the audio tool needs (speakable lines, a voice per speaker).
"""

import importlib
import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path[:0] = [str(HERE), str(HERE.parent)]

from paper_build import (HEADINGS, LANGS, dump, level_for, looks_truncated,  # noqa: E402
                         looks_wrong_language, scoring, write_outputs)

# Display ids in catalogue order; each paper's questions come from the sources
# named {display id}_*.py, read in name order.
PAPERS = ["test1", "test2"]

TITLES = {
    "test1": "Compréhension orale — Test 1",
    "test2": "Compréhension orale — Test 2 (série courte)",
}

SPEAKER_TAG = re.compile(r"^(?:[FM][1-9]|narrator)$")
SCENE_KEYS = {"setting", "people", "objects"}

DURATION_MINUTES = 35

# CLB cut-offs for the listening module of the TCF Canada.
CLB_BANDS = [
    ("10+", "C1-C2", 549, 699),
    ("9", "C1", 523, 548),
    ("8", "B2", 503, 522),
    ("7", "B2", 458, 502),
    ("6", "B1", 398, 457),
    ("5", "B1", 369, 397),
    ("4", "A2", 331, 368),
    ("3", "A2", 181, 330),
    ("2", "A1", 125, 180),
    ("1", "A1", 100, 124),
    ("0", "A1", 0, 99),
]

PARENS = {"zh": ("（", "）"), "en": (" (", ")"), "es": (" (", ")"), "ar": (" (", ")")}
KEYWORD_SEPARATOR = {"zh": "；", "en": "; ", "es": "; ", "ar": "؛ "}


# --- Checks on the sources. --------------------------------------------------

# Characters the speech synthesiser reads badly or aloud; write the words instead.
_UNSPEAKABLE = re.compile(r"[«»€%&*#@/\\<>\[\]{}_|~^$+=\"]")
_ABBREVIATION = re.compile(r"\b(M|Mme|Mlle|Dr|etc)\.|\b\d+h\d*\b|\b\d+(er|e|ème)\b")


class Problems:
    def __init__(self):
        self.items = []

    def add(self, where, message):
        self.items.append(f"{where}: {message}")


def check_text_map(problems, where, texts):
    for lang in LANGS:
        text = texts.get(lang, "")
        if not isinstance(text, str) or not text.strip():
            problems.add(where, f"missing {lang} text")
        elif looks_wrong_language(text, lang):
            problems.add(where, f"{lang} text is in the wrong script: {text[:60]!r}")
    extra = set(texts) - set(LANGS)
    if extra:
        problems.add(where, f"unknown languages {sorted(extra)}")


def check_question(problems, display_id, q):
    where = f"{display_id} q{q['number']}"
    if not q["lines"]:
        problems.add(where, "no transcript lines")
    for i, line in enumerate(q["lines"]):
        lw = f"{where} line {i + 1}"
        if not SPEAKER_TAG.match(line["speaker"]):
            problems.add(lw, f"speaker tag {line['speaker']!r} names no voice")
        fr = line["fr"]
        if fr != fr.strip() or "  " in fr:
            problems.add(lw, "stray blanks in the French line")
        if _UNSPEAKABLE.search(fr):
            problems.add(lw, f"symbol the synthesiser mangles: {fr!r}")
        if _ABBREVIATION.search(fr):
            problems.add(lw, f"abbreviation to write out in full: {fr!r}")
        if re.match(r"^\s*[A-Z]\s*[:.)-]\s", fr):
            problems.add(lw, "line starts like a speaker tag or option marker")
        check_text_map(problems, lw, line["tr"])
        for lang in LANGS:
            if looks_truncated(lang, fr, line["tr"][lang]):
                problems.add(lw, f"{lang} translation looks cut short")
    stem = q["stem"]["fr"]
    if not stem.strip() or stem != stem.strip():
        problems.add(where, "stem is empty or has stray blanks")
    check_text_map(problems, f"{where} stem", q["stem"]["tr"])
    if len(q["options"]) != 4:
        problems.add(where, "needs four options")
    if q["answer"] not in "ABCD"[: len(q["options"])] or len(q["answer"]) != 1:
        problems.add(where, f"answer {q['answer']!r} is not an option")
    if any(not o["fr"].strip() or o["fr"] != o["fr"].strip() for o in q["options"]):
        problems.add(where, "an option's French text is empty or has stray blanks")
    if len({o["fr"] for o in q["options"]}) != len(q["options"]):
        problems.add(where, "two options share their French text")
    for key, option in zip("ABCD", q["options"]):
        check_text_map(problems, f"{where} option {key}", option["tr"])
        check_text_map(problems, f"{where} reason {key}", option["reason"])
    for name in ("note", "summary", "trap", "tip"):
        check_text_map(problems, f"{where} {name}", q[name])
    if not q["expr"]:
        problems.add(where, "no key expressions")
    for e in q["expr"]:
        check_text_map(problems, f"{where} expression {e['fr']!r}", e["gloss"])
    keys = q["key"] if isinstance(q["key"], list) else [q["key"]]
    if not keys or any(not 0 <= k < len(q["lines"]) for k in keys):
        problems.add(where, "key sentence points outside the transcript")
    if (q["number"] <= 4) != (q["scene"] is not None):
        problems.add(where, "picture questions are 1 to 4, each with a scene")
    if q["scene"] is not None and set(q["scene"]) != SCENE_KEYS:
        problems.add(where, f"scene needs exactly the keys {sorted(SCENE_KEYS)}")


# --- Assembly. -----------------------------------------------------------------

def key_sentence(q):
    keys = q["key"] if isinstance(q["key"], list) else [q["key"]]
    original = " ".join(q["lines"][k]["fr"] for k in keys)
    joiner = {"zh": "", "en": " ", "es": " ", "ar": " "}
    translations = {lang: joiner[lang].join(q["lines"][k]["tr"][lang] for k in keys)
                    for lang in LANGS}
    return original, translations


def is_dialogue(q):
    return len({line["speaker"] for line in q["lines"] if line["speaker"] != "narrator"}) > 1


def full_translation(q, lang):
    prefix = "— " if is_dialogue(q) else ""
    return "\n".join(prefix + line["tr"][lang] for line in q["lines"])


def keywords(q, lang):
    left, right = PARENS[lang]
    return KEYWORD_SEPARATOR[lang].join(f"{e['fr']}{left}{e['gloss'][lang]}{right}"
                                        for e in q["expr"])


def bare(text):
    """A translation set in parentheses, without its closing full stop."""
    return text.rstrip().rstrip(".。")


def explanation(q, lang):
    h = HEADINGS[lang]
    left, right = PARENS[lang]
    correct = q["options"]["ABCD".index(q["answer"])]
    original, translations = key_sentence(q)
    parts = [
        f"## {h[0]}",
        "",
        f"**{q['answer']}. {correct['fr']}**{left}{bare(correct['tr'][lang])}{right}",
        "",
        f"## {h[1]}",
        "",
        f"> « {original} »",
        ">",
        f"> {translations[lang]}",
        "",
        q["note"][lang],
        "",
        f"## {h[2]}",
        "",
    ]
    for key, option in zip("ABCD", q["options"]):
        mark = "✓" if key == q["answer"] else "✗"
        if lang == "zh":
            # Chinese documents are judged by their share of Latin letters, and the
            # quoted French already takes much of it: the options, which the page
            # shows in French anyway, appear here in Chinese only.
            label = f"**{key}.** {bare(option['tr'][lang])}"
        else:
            label = f"**{key}. {option['fr']}**{left}{bare(option['tr'][lang])}{right}"
        parts.append(f"- {label} — {mark} {option['reason'][lang]}")
    parts += [
        "",
        f"## {h[3]}",
        "",
        q["trap"][lang],
        "",
        f"## {h[4]}",
        "",
        q["tip"][lang],
        "",
        f"## {h[5]}",
        "",
    ]
    for e in q["expr"]:
        parts.append(f"- **{e['fr']}** — {e['gloss'][lang]}")
    return "\n".join(parts)


def question_json(display_id, q):
    paper_id = f"lst-{display_id}"
    number = q["number"]
    question = {
        "uuid": f"{paper_id}-q{number:02d}",
        "number": number,
        "level": level_for(number),
        "category": "listening",
        "paper_id": paper_id,
        "stem": q["stem"]["fr"],
        "stem_i18n": dict(q["stem"]["tr"]),
        "audio_ref": f"q{number:02d}.mp3",
    }
    if q["scene"] is not None:
        question["image_ref"] = f"q{number:02d}.png"
    original, translations = key_sentence(q)
    analysis = {
        "explanation_md_i18n": {lang: explanation(q, lang) for lang in LANGS},
        "summary_i18n": dict(q["summary"]),
        "keywords_i18n": {lang: keywords(q, lang) for lang in LANGS},
        "full_translation_i18n": {lang: full_translation(q, lang) for lang in LANGS},
        "key_sentence_i18n": {lang: {"original": original, "translation": translations[lang]}
                              for lang in LANGS},
        "transcript_lines": [
            {"speaker": line["speaker"], "original": line["fr"], "translations": dict(line["tr"])}
            for line in q["lines"]
        ],
    }
    if q["scene"] is not None:
        analysis["scene"] = q["scene"]
    options = [
        {
            "key": key,
            "text": option["fr"],
            "is_correct": key == q["answer"],
            "text_i18n": dict(option["tr"]),
            "reason_md_i18n": dict(option["reason"]),
        }
        for key, option in zip("ABCD", q["options"])
    ]
    return {"question": question, "analysis": analysis, "options": options}


def check_assembled(problems, display_id, item):
    where = f"{display_id} q{item['question']['number']}"
    analysis = item["analysis"]
    for name in ("explanation_md_i18n", "summary_i18n", "keywords_i18n",
                 "full_translation_i18n"):
        check_text_map(problems, f"{where} {name}", analysis[name])
    for lang, md in analysis["explanation_md_i18n"].items():
        if len(re.findall(r"^##\s+\S", md, re.MULTILINE)) < 2:
            problems.add(where, f"{lang} explanation is not structured")
    for lang, ks in analysis["key_sentence_i18n"].items():
        if looks_wrong_language(ks["translation"], lang):
            problems.add(where, f"{lang} key sentence translation is in the wrong script")


def load_questions(display_id):
    questions = []
    for source in sorted(HERE.glob(f"{display_id}_*.py")):
        questions += importlib.import_module(source.stem).QUESTIONS
    return questions


def build():
    problems = Problems()
    outputs = {}
    catalogue = []
    uuids = set()
    for display_id in PAPERS:
        questions = load_questions(display_id)
        if not questions:
            continue
        numbers = [q["number"] for q in questions]
        if numbers != list(range(1, len(questions) + 1)):
            problems.add(display_id, f"question numbers are not 1 to n in order: {numbers}")
        items = []
        for q in questions:
            check_question(problems, display_id, q)
            item = question_json(display_id, q)
            check_assembled(problems, display_id, item)
            uuid = item["question"]["uuid"]
            if uuid in uuids:
                problems.add(display_id, f"duplicate uuid {uuid}")
            uuids.add(uuid)
            items.append(item)
        paper = {
            "paper": {
                "id": f"lst-{display_id}",
                "title": TITLES[display_id],
                "category": "listening",
                "duration_minutes": DURATION_MINUTES,
                "scoring": scoring(CLB_BANDS),
            },
            "questions": items,
        }
        asset_path = f"assets/data/listening/{display_id}.json"
        outputs[asset_path] = paper
        catalogue.append({
            "display_id": display_id,
            "display_text": display_id.replace("test", "Test "),
            "paper_id": f"lst-{display_id}",
            "title": TITLES[display_id],
            "question_count": len(items),
            "asset_path": asset_path,
        })
    outputs["assets/data/listening_tests_metadata.json"] = {
        "data": {"type": "listening", "items": catalogue}
    }
    return outputs, problems


def main(argv):
    outputs, problems = build()
    if problems.items:
        print("\n".join(problems.items), file=sys.stderr)
        return 1
    return write_outputs({relative: dump(value) for relative, value in outputs.items()},
                         "--check" in argv, announce=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
