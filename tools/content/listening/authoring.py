"""Authoring helpers for the listening papers.

The question sources ({display id}_*.py, read in name order) describe each
question with these small constructors; build_listening.py turns them into the
shipped paper files. Every text of the papers is written in the sources; the
helpers only place the texts into the paper format, and the builder assembles
the explanation sections from them.

Languages are always given in the order zh, en, es, ar.

Speaker tags say which voice the audio tool uses: "F1", "F2" for women, "M1",
"M2" for men, "narrator" for a neutral announcer voice.
"""


def T(zh, en, es, ar):
    """One text in the four display languages."""
    return {"zh": zh, "en": en, "es": es, "ar": ar}


def S(fr, zh, en, es, ar):
    """A French text (a stem) with its translations."""
    return {"fr": fr, "tr": T(zh, en, es, ar)}


def L(speaker, fr, zh, en, es, ar):
    """One spoken line: who says it, the French, and its translations."""
    return {"speaker": speaker, "fr": fr, "tr": T(zh, en, es, ar)}


def O(fr, text, reason):
    """One option: French text, its translations (T), and why it is right or
    wrong (T, short Markdown)."""
    return {"fr": fr, "tr": text, "reason": reason}


def E(fr, gloss):
    """A key French expression with its gloss in each language (T)."""
    return {"fr": fr, "gloss": gloss}


def Q(number, *, lines, stem, options, answer, key, note, summary, trap, tip,
      expr, scene=None):
    """One listening question.

    lines: L(...) in speaking order. stem: S(...). options: four O(...), A to D.
    answer: the correct letter. key: index of the transcript line (or a list of
    indices) that holds the key sentence. note: why the evidence settles it
    (T). summary, trap, tip: T. expr: E(...) list.
    scene: for picture questions, {"setting", "people", "objects"} in simple
    French words the picture tool knows.
    """
    return {
        "number": number,
        "lines": lines,
        "stem": stem,
        "options": options,
        "answer": answer,
        "key": key,
        "note": note,
        "summary": summary,
        "trap": trap,
        "tip": tip,
        "expr": expr,
        "scene": scene,
    }
