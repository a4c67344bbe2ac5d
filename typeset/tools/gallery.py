#!/usr/bin/python3
"""Renders the typesetting gallery twice, with our renderer and with LaTeX,
and writes side-by-side pictures for comparing them by eye.

    /usr/bin/python3 typeset/tools/gallery.py \
        --cli build/bin/mathloom-cli --out typeset/doc/gallery

Needs (for this comparison only, not for the product): texlive-latex-base,
texlive-latex-recommended, dvipng and python3-pil.
"""

import argparse
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

GALLERY = [
    ("quadratic", r"x=\frac{-b\pm\sqrt{b^{2}-4ac}}{2a}"),
    ("nested_fractions", r"\frac{1}{1+\frac{1}{1+\frac{1}{x}}}+\frac{\frac{a}{b}}{\frac{c}{d}}"),
    ("nested_roots", r"\sqrt{1+\sqrt{1+\sqrt{1+x}}}+\sqrt[3]{x^{2}+1}"),
    ("towers", r"x^{2^{n}}+e^{-x^{2}}+a_{i}^{2}+f''(x)+x_{1}^{\prime}"),
    ("pmatrix", r"A=\begin{pmatrix}1&2&3\\4&5&6\\7&8&9\end{pmatrix}"),
    ("cases", r"f(x)=\begin{cases}-x&(x<0)\\x^{2}&(0\le x<1)\\1&\end{cases}"),
    ("integrals", r"\int_{0}^{1}x^{2}\,\mathrm{d}x=\frac{1}{3}"),
    ("long_sum", r"\sum_{n=1}^{10}\left(n^{2}\right)+\prod_{k=1}^{n}k+\lim_{x\to 0}\left(\frac{\sin x}{x}\right)"),
    ("delimiters", r"\left(\frac{\frac{a}{b}}{c}\right)^{2}+\left|\int_{a}^{b}f\right|+\binom{n}{k}"),
    ("accents", r"\hat{x}+\vec{v}+\bar{z}+\dot{y}+\tilde{A}+\overline{AB}+\widehat{xyz}"),
    ("symbols", r"\alpha\in\mathbb{R},\;x\ne y\Rightarrow\operatorname{gcd}(a,b)\le\infty"),
]

EM_PIXELS = 40
# LaTeX's 10pt font: 10pt per em at 72.27pt per inch.
LATEX_DPI = EM_PIXELS * 72.27 / 10


def render_ours(cli, tex, path):
    subprocess.run([cli, "render", "--tex", tex, "--size", str(EM_PIXELS), "--out", path], check=True)


def render_latex(tex, path, work):
    source = os.path.join(work, "formula.tex")
    with open(source, "w", encoding="utf-8") as f:
        f.write("\\documentclass{article}\\usepackage{amsmath,amssymb}\\pagestyle{empty}\n"
                "\\begin{document}$\\displaystyle " + tex + "$\\end{document}\n")
    subprocess.run(["latex", "-interaction=nonstopmode", "formula.tex"], cwd=work, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["dvipng", "-q", "-D", f"{LATEX_DPI:.1f}", "-T", "tight", "-bg", "White", "-o", path,
                    "formula.dvi"], cwd=work, check=True, stdout=subprocess.DEVNULL)


def side_by_side(ours, latex, out):
    a = Image.open(ours).convert("RGB")
    b = Image.open(latex).convert("RGB")
    pad, label = 16, 18
    width = a.width + b.width + 3 * pad
    height = max(a.height, b.height) + 2 * pad + label
    canvas = Image.new("RGB", (width, height), "white")
    draw = ImageDraw.Draw(canvas)
    draw.text((pad, pad // 2), "Mathloom", fill=(90, 90, 90))
    draw.text((2 * pad + a.width, pad // 2), "LaTeX", fill=(90, 90, 90))
    draw.line([(pad + a.width + pad // 2, label), (pad + a.width + pad // 2, height - pad // 2)],
              fill=(200, 200, 200))
    canvas.paste(a, (pad, label + pad + (max(a.height, b.height) - a.height) // 2))
    canvas.paste(b, (2 * pad + a.width, label + pad + (max(a.height, b.height) - b.height) // 2))
    canvas.save(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", required=True, help="path of mathloom-cli")
    parser.add_argument("--out", required=True, help="folder for the side-by-side pictures")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for name, tex in GALLERY:
            ours = os.path.join(work, name + "_ours.png")
            latex = os.path.join(work, name + "_latex.png")
            render_ours(args.cli, tex, ours)
            render_latex(tex, latex, work)
            side_by_side(ours, latex, os.path.join(args.out, name + ".png"))
            print(name, file=sys.stderr)


if __name__ == "__main__":
    main()
