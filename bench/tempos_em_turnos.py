#!/usr/bin/env python3
"""Times a command as whole processes, from its start to its exit, run in turn with a yardstick.

    bench/tempos_em_turnos.py [-n RUNS] [--preparo 'SHELL TEXT'] [--preparo-regua 'SHELL TEXT'] --regua 'COMMAND' -- COMMAND [ARG ...]

The command (A) and the yardstick (B) run one after the other, RUNS times each after one run of
each that is not counted; A/B is taken pair by pair, so that a machine whose speed drifts still
gives a fair ratio. --preparo runs before every run of A and is not timed (for a first start:
removing the index files), --preparo-regua the same before every run of B (an import into an empty
folder: removing the last one). Wall time is a monotonic clock around the process; peak is the
largest resident size of the process and of the children it waited for. Both commands get an
empty standard input and their output is thrown away. Prints min, median and max of each; quote
the median. Any run that does not end with status 0 stops it with status 1.
"""
import argparse
import os
import shlex
import statistics
import subprocess
import sys
import time


def executar(argv):
    nulo_leitura = (os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0)
    nulo_escrita = [(os.POSIX_SPAWN_OPEN, fd, os.devnull, os.O_WRONLY, 0) for fd in (1, 2)]
    inicio = time.perf_counter()
    pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=[nulo_leitura, *nulo_escrita])
    _, estado, uso = os.wait4(pid, 0)
    parede = time.perf_counter() - inicio
    if os.waitstatus_to_exitcode(estado) != 0:
        sys.exit(f"tempos_em_turnos: {shlex.join(argv)} terminou com {os.waitstatus_to_exitcode(estado)}")
    return parede * 1000.0, uso.ru_maxrss / 1024.0


def linha(nome, valores, unidade):
    return f"{nome:<12} {min(valores):10.1f} {statistics.median(valores):10.1f} {max(valores):10.1f}  {unidade}"


def main():
    parser = argparse.ArgumentParser(usage=__doc__.split("\n\n")[1].strip())
    parser.add_argument("-n", type=int, default=9, dest="execucoes")
    parser.add_argument("--preparo", default="")
    parser.add_argument("--preparo-regua", default="")
    parser.add_argument("--regua", required=True)
    parser.add_argument("comando", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    comando = args.comando[1:] if args.comando[:1] == ["--"] else args.comando
    if not comando or args.execucoes < 1:
        parser.error("falta o comando, ou -n menor que 1")
    regua = shlex.split(args.regua)

    a, b = [], []
    for i in range(args.execucoes + 1):
        if args.preparo:
            subprocess.run(args.preparo, shell=True, check=True)
        medida_a = executar(comando)
        if args.preparo_regua:
            subprocess.run(args.preparo_regua, shell=True, check=True)
        medida_b = executar(regua)
        if i > 0:
            a.append(medida_a)
            b.append(medida_b)

    print(f"{'':<12} {'mínimo':>10} {'mediana':>10} {'máximo':>10}")
    print(linha("A parede", [m[0] for m in a], "ms"))
    print(linha("A pico", [m[1] for m in a], "MB"))
    print(linha("B parede", [m[0] for m in b], "ms"))
    print(linha("B pico", [m[1] for m in b], "MB"))
    razoes = [x[0] / y[0] for x, y in zip(a, b)]
    print(f"{'A/B parede':<12} {min(razoes):10.2f} {statistics.median(razoes):10.2f} {max(razoes):10.2f}")


if __name__ == "__main__":
    main()
