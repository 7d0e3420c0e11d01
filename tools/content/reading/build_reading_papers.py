#!/usr/bin/env python3
"""Writes the reading catalogue and papers from the question modules beside
this file, after checking every text.

    tools/content/reading/build_reading_papers.py          write assets/data/...
    tools/content/reading/build_reading_papers.py --check  fail if the files differ

Runs are deterministic: the same sources always give byte-identical files.
"""

import importlib
import json
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path[:0] = [str(HERE), str(HERE.parent)]

from paper_build import (LANGS, dump, level_for, looks_truncated,  # noqa: E402
                         looks_wrong_language, scoring, write_outputs)
from paper_text import (VERDICT, apostrophes, explanation, french,  # noqa: E402
                        full_translation, keywords_text)

# Reading cut-offs of the TCF Canada; below CLB 4 the official chart has none,
# so those rows keep the lower bands every paper uses.
READING_CLB = [("10+", "C1-C2", 549, 699), ("9", "C1", 524, 548), ("8", "B2", 499, 523),
               ("7", "B2", 453, 498), ("6", "B1", 406, 452), ("5", "B1", 375, 405),
               ("4", "A2", 342, 374), ("3", "A2", 181, 341), ("2", "A1", 125, 180),
               ("1", "A1", 100, 124), ("0", "A1", 0, 99)]

PAPERS = [
    dict(display_id="test1", display_text="Test 1", paper_id="rdg-test1",
         title="Compréhension écrite — Test 1",
         modules=["test1_a", "test1_b", "test1_c", "test1_d", "test1_e"], count=39),
    dict(display_id="test2", display_text="Test 2", paper_id="rdg-test2",
         title="Compréhension écrite — Test 2 (série courte)",
         modules=["test2"], count=12),
]


def check_i18n(where, texts, errors):
    if set(texts) != set(LANGS):
        errors.append(f"{where}: languages {sorted(texts)}")
        return
    for lang in LANGS:
        text = texts[lang]
        if not text.strip():
            errors.append(f"{where} [{lang}]: empty")
        elif text != text.strip() or "  " in text:
            errors.append(f"{where} [{lang}]: stray white space")
        elif looks_wrong_language(text, lang):
            errors.append(f"{where} [{lang}]: the content guard rejects it")


def check_french(where, text, errors):
    if not text.strip() or text != text.strip() or "  " in text:
        errors.append(f"{where}: empty text or stray white space")


def build_question(paper, number, src, errors):
    where = f"{paper['paper_id']} q{number}"
    lines, paragraph = [], 1
    for item in src["lines"]:
        if item is None:
            paragraph += 1
            continue
        fr, tr = item
        fr = french(fr)
        check_french(f"{where} line", fr, errors)
        check_i18n(f"{where} line «{fr[:30]}»", tr, errors)
        for lang in LANGS:
            if looks_truncated(lang, fr, tr.get(lang, "")):
                errors.append(f"{where} line «{fr[:30]}» [{lang}]: looks truncated")
        lines.append({"original": fr, "translations": dict(tr), "paragraph": paragraph})

    key = french(src["key"])
    if not any(key in line["original"] for line in lines):
        errors.append(f"{where}: the key sentence is not in the passage")

    texts, tr, reasons = zip(*src["options"])
    if len(texts) != 4 or src["answer"] not in "ABCD":
        errors.append(f"{where}: needs four options A to D and one answer")
    options = []
    for letter, text, text_tr, reason in zip("ABCD", texts, tr, reasons):
        right = letter == src["answer"]
        reason = {lang: VERDICT[lang][0 if right else 1] + reason[lang] for lang in LANGS}
        option = {"key": letter, "text": french(text), "is_correct": right,
                  "text_i18n": dict(text_tr), "reason_md_i18n": reason}
        check_french(f"{where} option {letter}", option["text"], errors)
        check_i18n(f"{where} option {letter}", text_tr, errors)
        check_i18n(f"{where} reason {letter}", reason, errors)
        options.append(option)

    exprs = [(french(e), g) for e, g in src["expr"]]
    q = {"answer": src["answer"], "options": options, "key": key, "key_tr": src["key_tr"],
         "why": src["why"], "trap": src["trap"], "strategy": src["strategy"], "expr": exprs}
    for name in ("key_tr", "why", "trap", "strategy", "summary"):
        check_i18n(f"{where} {name}", src[name], errors)
    for e, g in exprs:
        check_i18n(f"{where} expression «{e}»", g, errors)

    stem_fr, stem_tr = src["stem"]
    check_i18n(f"{where} stem", stem_tr, errors)
    document = {k: french(v) if isinstance(v, str) else v for k, v in src["doc"].items()}

    result = {
        "question": {
            "uuid": f"{paper['paper_id']}-q{number:02d}",
            "number": number,
            "level": level_for(number),
            "category": "reading",
            "paper_id": paper["paper_id"],
            "stem": french(stem_fr),
            "stem_i18n": dict(stem_tr),
            "image_ref": f"q{number:02d}.png",
        },
        "analysis": {
            "document": document,
            "explanation_md_i18n": {lang: explanation(lang, q) for lang in LANGS},
            "summary_i18n": dict(src["summary"]),
            "keywords_i18n": {lang: keywords_text(lang, exprs) for lang in LANGS},
            "full_translation_i18n": {lang: full_translation(lang, lines) for lang in LANGS},
            "key_sentence_i18n": {lang: {"original": key, "translation": src["key_tr"][lang]}
                                  for lang in LANGS},
            "transcript_lines": lines,
        },
        "options": options,
    }
    for name in ("explanation_md_i18n", "keywords_i18n", "full_translation_i18n"):
        check_i18n(f"{where} {name}", result["analysis"][name], errors)
    return apostrophes(result)


def build_paper(paper, errors):
    sources = []
    for name in paper["modules"]:
        if (HERE / f"{name}.py").exists():
            sources.extend(importlib.import_module(name).QUESTIONS)
    if not sources:
        return None
    if len(sources) != paper["count"]:
        # A paper is written in batches; an unfinished one still ships what it has.
        print(f"note: {paper['paper_id']} has {len(sources)} of {paper['count']} questions",
              file=sys.stderr)
    questions = [build_question(paper, i + 1, src, errors) for i, src in enumerate(sources)]
    return {
        "paper": {"id": paper["paper_id"], "title": paper["title"], "category": "reading",
                  "duration_minutes": 60, "scoring": scoring(READING_CLB)},
        "questions": questions,
    }


def main(argv):
    errors, outputs = [], {}
    items = []
    for paper in PAPERS:
        asset_path = f"assets/data/reading/{paper['display_id']}.json"
        built = build_paper(paper, errors)
        if built is None:
            continue
        outputs[asset_path] = dump(built)
        items.append({"display_id": paper["display_id"], "display_text": paper["display_text"],
                      "paper_id": paper["paper_id"], "title": paper["title"],
                      "question_count": len(built["questions"]), "asset_path": asset_path})
    outputs["assets/data/reading_tests_metadata.json"] = dump(
        {"data": {"type": "reading", "items": items}})
    uuids = [q["question"]["uuid"] for path, text in outputs.items() if "/reading/" in path
             for q in json.loads(text)["questions"]]
    if len(uuids) != len(set(uuids)):
        errors.append("duplicate question uuids")
    if errors:
        print("\n".join(errors), file=sys.stderr)
        return 1

    return write_outputs(outputs, "--check" in argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
