"""Shared helpers for the reading papers: per-language texts, French typography
and the assembly of explanations in the house structure (the checks every text
must pass live in tools/content/paper_build.py, shared with the listening papers).

The papers' texts live in the question modules beside this file; this module
only assembles them, so that one wording change never has to be made twice.
"""

import re

from paper_build import HEADINGS, LANGS


def L(zh, en, es, ar):
    """One text in the four display languages, in the order zh, en, es, ar.

    The sources quote French with guillemets everywhere; Chinese and English
    readers expect curly double quotes instead.
    """
    return {"zh": _curly(zh), "en": _curly(en), "es": es, "ar": ar}


def _curly(text):
    return text.replace("«", "\u201c").replace("»", "\u201d")


# French puts a no-break space before double punctuation and inside guillemets;
# writing them as ordinary spaces in the sources keeps the sources readable.
_NBSP = "\u00a0"


def apostrophes(value):
    """Typographic apostrophes in every text of a built question, whatever its language."""
    if isinstance(value, str):
        return value.replace("'", "\u2019")
    if isinstance(value, list):
        return [apostrophes(v) for v in value]
    if isinstance(value, dict):
        return {k: apostrophes(v) for k, v in value.items()}
    return value


def french(text):
    text = re.sub(r"(\d) (\d{3})\b", r"\1" + _NBSP + r"\2", text)
    text = re.sub(r"(\d) (h\b|€|cm\b|%)", r"\1" + _NBSP + r"\2", text)
    text = re.sub(r" ([?!:;])", _NBSP + r"\1", text)
    text = text.replace("« ", "«" + _NBSP).replace(" »", _NBSP + "»")
    return text


VERDICT = {
    "en": ("**Correct.** ", "**Incorrect.** "),
    "zh": ("**正确。**", "**错误。**"),
    "es": ("**Correcta.** ", "**Incorrecta.** "),
    "ar": ("**صحيح.** ", "**خطأ.** "),
}

OPTION_WORD_AR = "الخيار"


def _bare(text):
    """An option's translation without its final stop, to sit inside brackets."""
    return text.rstrip(".。")


def option_line(lang, key, fr, tr, reason):
    tr = _bare(tr)
    if lang == "zh":
        # The French options stand above the explanation already; repeating
        # them here would outweigh the Chinese and trip the script check.
        return f"- **{key}**（{tr}）：{reason}"
    if lang == "ar":
        # An Arabic word first keeps the bullet right-to-left.
        return f"- **{OPTION_WORD_AR} {key}** ({tr}): {reason}"
    return f"- **{key}. {fr}** ({tr}) — {reason}"


def correct_block(lang, key, fr, tr, why):
    tr = _bare(tr) if lang != "ar" else tr
    if lang == "zh":
        head = f"**{key}. {fr}**（{tr}）"
    elif lang == "ar":
        head = f"**{OPTION_WORD_AR} {key}**: {tr}\n\n«{fr}»"
    else:
        head = f"**{key}. {fr}** ({tr})"
    return f"{head}\n\n{why}"


def expression_line(lang, expr, gloss):
    if lang == "zh":
        return f"- **{expr}**：{gloss}"
    if lang == "ar":
        return f"- {gloss}: **{expr}**"
    return f"- **{expr}**: {gloss}"


def keywords_text(lang, exprs):
    if lang == "zh":
        return "；".join(f"{e}（{g[lang]}）" for e, g in exprs)
    if lang == "ar":
        return "؛ ".join(f"{g[lang]}: {e}" for e, g in exprs)
    return "; ".join(f"{e} ({g[lang]})" for e, g in exprs)


def explanation(lang, q):
    h = HEADINGS[lang]
    key = q["answer"]
    opt = next(o for o in q["options"] if o["key"] == key)
    parts = [f"## {h[0]}",
             correct_block(lang, key, opt["text"], opt["text_i18n"][lang], q["why"][lang]),
             f"## {h[1]}",
             f"> «{_NBSP}{q['key']}{_NBSP}»\n>\n> {q['key_tr'][lang]}",
             f"## {h[2]}",
             "\n".join(option_line(lang, o["key"], o["text"], o["text_i18n"][lang],
                                   o["reason_md_i18n"][lang]) for o in q["options"]),
             f"## {h[3]}", q["trap"][lang],
             f"## {h[4]}", q["strategy"][lang],
             f"## {h[5]}",
             "\n".join(expression_line(lang, e, g[lang]) for e, g in q["expr"])]
    return "\n\n".join(parts)


def full_translation(lang, lines):
    """Paragraphs of the passage, as the document shows them."""
    paragraphs = []
    current = None
    for line in lines:
        if current != line["paragraph"]:
            paragraphs.append([])
            current = line["paragraph"]
        paragraphs[-1].append(line["translations"][lang])
    sep = "" if lang == "zh" else " "
    return "\n\n".join(sep.join(p) for p in paragraphs)
