#!/usr/bin/env python3
"""Synthesises the audio of every listening question from its transcript.

Each transcript line is spoken by espeak-ng with a French voice chosen by the
line's "speaker" tag (a different voice for each speaker of a question), the
lines are joined with short pauses, and the result is encoded as a small mono
MP3 with lame into the content source tree:

    {source root}/tests/listening/{display id}/assets/audio/q{N}/{file name}

where the file name is the base name of the question's "audio_ref" (q07.mp3
when the question has none). Re-running it on the same papers gives the same
bytes, so the committed files only change when a transcript does.

Usage: synth_audio.py [--content-root DIR] [--source-root DIR] [--only test1]
"""

from __future__ import annotations

import argparse
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import wave

# Distinct French voices, male and female alternating, so that a dialogue
# between two people never sounds like one person talking to themselves.
MALE_VOICES = ["fr+m3", "fr+m1", "fr+m7"]
FEMALE_VOICES = ["fr+f2", "fr+f4", "fr+f1"]
NARRATOR_VOICE = "fr+m2"

FEMALE_HINTS = {"f", "femme", "woman", "female", "fille", "mère", "dame", "madame", "cliente",
                "employée", "vendeuse", "serveuse", "journaliste-f"}
MALE_HINTS = {"m", "homme", "man", "male", "garçon", "père", "monsieur", "client", "employé",
              "vendeur", "serveur"}
NARRATOR_HINTS = {"narrator", "narrateur", "annonce", "announcer", "voix", "haut-parleur", "radio"}

SAMPLE_RATE = 22050  # espeak-ng's native rate; lame resamples once at the end
LEAD_IN_SECONDS = 0.5
TAIL_SECONDS = 0.8
PAUSE_SAME_SPEAKER = 0.35
PAUSE_NEW_SPEAKER = 0.65


def speaking_rate(number: int) -> int:
    """Words per minute: slower for the first questions, natural speed later."""
    if number <= 10:
        return 145
    if number <= 29:
        return 158
    return 168


def classify(tag: str) -> str:
    """"narrator", "female", "male" or "unknown" from a speaker tag such as
    "A", "F1", "homme", "narrator" or "cliente"."""
    t = tag.strip().lower()
    words = {w for w in re.split(r"[^\w-]+", t) if w}
    if words & NARRATOR_HINTS:
        return "narrator"
    if words & FEMALE_HINTS or re.fullmatch(r"f\d+", t):
        return "female"
    if words & MALE_HINTS or re.fullmatch(r"m\d+", t):
        return "male"
    return "unknown"


def assign_voices(lines: list[dict], number: int = 0) -> dict[str, str]:
    """One voice per speaker tag, in order of first appearance.

    An explicit "voice" on a line wins; a tag that names a gender or a
    narrator gets a voice of that kind; other tags ("A", "B") alternate male
    and female voices so that the first two speakers always differ. The
    question number rotates the voices, so that "F1" is not the same woman in
    every recording of a paper."""
    voices: dict[str, str] = {}
    def rotated(pool: list[str]) -> list[str]:
        start = number % len(pool)
        return (pool[start:] + pool[:start]) * 4
    males = iter(rotated(MALE_VOICES))
    females = iter(rotated(FEMALE_VOICES))
    toggle = 0
    for line in lines:
        tag = str(line.get("speaker") or "narrator")
        if tag in voices:
            continue
        explicit = line.get("voice")
        if isinstance(explicit, str) and explicit.strip():
            voices[tag] = explicit.strip()
            continue
        kind = classify(tag)
        if kind == "narrator":
            voices[tag] = NARRATOR_VOICE
        elif kind == "female":
            voices[tag] = next(females)
        elif kind == "male":
            voices[tag] = next(males)
        else:
            voices[tag] = next(males) if toggle % 2 == 0 else next(females)
            toggle += 1
    return voices


def speak(text: str, voice: str, rate: int, workdir: str) -> bytes:
    """The raw 16-bit mono PCM frames of one spoken line."""
    out = os.path.join(workdir, "line.wav")
    subprocess.run(["espeak-ng", "-v", voice, "-s", str(rate), "-a", "140", "-w", out, "--", text],
                   check=True, stdout=subprocess.DEVNULL)
    with wave.open(out, "rb") as w:
        if w.getframerate() != SAMPLE_RATE or w.getnchannels() != 1 or w.getsampwidth() != 2:
            raise RuntimeError(f"unexpected espeak-ng output format for voice {voice}")
        return w.readframes(w.getnframes())


def silence(seconds: float) -> bytes:
    return b"\x00\x00" * int(SAMPLE_RATE * seconds)


def spoken_lines(question: dict) -> list[dict]:
    analysis = question.get("analysis") if isinstance(question.get("analysis"), dict) else {}
    lines = analysis.get("transcript_lines")
    if not isinstance(lines, list):
        q = question.get("question") if isinstance(question.get("question"), dict) else {}
        lines = q.get("transcript") if isinstance(q.get("transcript"), list) else []
    result = []
    for line in lines:
        if not isinstance(line, dict):
            continue
        text = line.get("original", line.get("text"))
        if isinstance(text, str) and text.strip():
            result.append(dict(line, original=text.strip()))
    return result


def audio_file_name(question: dict, number: int) -> str:
    q = question.get("question") if isinstance(question.get("question"), dict) else {}
    ref = q.get("audio_ref") or q.get("qaudio_url") or ""
    ref = str(ref).strip().split("?")[0].replace("\\", "/")
    name = [s for s in ref.split("/") if s]
    return name[-1] if name else f"q{number:02d}.mp3"


def synthesise(question: dict, number: int, target: str, workdir: str) -> int:
    lines = spoken_lines(question)
    if not lines:
        return 0
    voices = assign_voices(lines, number)
    rate = speaking_rate(number)
    pcm = io.BytesIO()
    pcm.write(silence(LEAD_IN_SECONDS))
    previous = None
    for line in lines:
        tag = str(line.get("speaker") or "narrator")
        if previous is not None:
            pcm.write(silence(PAUSE_SAME_SPEAKER if tag == previous else PAUSE_NEW_SPEAKER))
        pcm.write(speak(line["original"], voices[tag], rate, workdir))
        previous = tag
    pcm.write(silence(TAIL_SECONDS))

    joined = os.path.join(workdir, "question.wav")
    with wave.open(joined, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SAMPLE_RATE)
        w.writeframes(pcm.getvalue())

    os.makedirs(os.path.dirname(target), exist_ok=True)
    encoded = os.path.join(workdir, "question.mp3")
    # Mono, 16 kHz, 16 kbit/s constant rate: intelligible speech at 2 KiB per
    # second, which keeps a long lecture under a couple of hundred KiB. No ID3
    # tag, so nothing time- or machine-dependent ends up in the file.
    subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "--resample", "16", "-b", "16",
                    "--cbr", joined, encoded], check=True)
    with open(encoded, "rb") as f:
        data = f.read()
    if not os.path.exists(target) or open(target, "rb").read() != data:
        shutil.move(encoded, target)
    return len(data)


def main() -> int:
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.abspath(os.path.join(here, "..", ".."))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--content-root", default=repo, help="directory holding assets/data (default: the repository)")
    parser.add_argument("--source-root", default=None, help="content source tree (default: CONTENT_ROOT/content)")
    parser.add_argument("--only", action="append", default=[], help="display id to synthesise (repeatable)")
    args = parser.parse_args()

    content_root = os.path.abspath(args.content_root)
    source_root = os.path.abspath(args.source_root or os.path.join(content_root, "content"))
    for tool in ("espeak-ng", "lame"):
        if shutil.which(tool) is None:
            print(f"synth_audio: {tool} is missing (run scripts/setup)", file=sys.stderr)
            return 1

    catalogue_path = os.path.join(content_root, "assets/data/listening_tests_metadata.json")
    with open(catalogue_path, encoding="utf-8") as f:
        catalogue = json.load(f)
    data = catalogue.get("data") if isinstance(catalogue.get("data"), dict) else catalogue
    entries = [e for e in (data.get("items") or []) if isinstance(e, dict)]

    total = 0
    with tempfile.TemporaryDirectory() as workdir:
        for entry in entries:
            display_id = str(entry.get("display_id") or "")
            if not display_id or (args.only and display_id not in args.only):
                continue
            asset = entry.get("asset_path") or f"assets/data/{display_id}.json"
            with open(os.path.join(content_root, asset), encoding="utf-8") as f:
                paper = json.load(f)
            for question in paper.get("questions") or []:
                if not isinstance(question, dict):
                    continue
                q = question.get("question") if isinstance(question.get("question"), dict) else {}
                try:
                    number = int(q.get("number", q.get("qnumber", 0)))
                except (TypeError, ValueError):
                    number = 0
                if number < 1:
                    print(f"synth_audio: {asset}: question without a number skipped", file=sys.stderr)
                    continue
                name = audio_file_name(question, number)
                target = os.path.join(source_root, "tests", "listening", display_id, "assets", "audio",
                                      f"q{number}", name)
                size = synthesise(question, number, target, workdir)
                if size == 0:
                    print(f"synth_audio: {asset}: question {number} has no transcript lines", file=sys.stderr)
                    continue
                total += size
                print(f"{os.path.relpath(target, source_root)}  {size // 1024} KiB")
    print(f"synth_audio: {total // 1024} KiB in all")
    return 0


if __name__ == "__main__":
    sys.exit(main())
