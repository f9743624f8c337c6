#!/usr/bin/env python3
"""Regenerates the edit-list test vectors with gfortran.

Reads write_cases.txt, random_write_cases.txt (made by make_random_cases.py) and read_cases.txt,
writes a Fortran program (make_vectors.f90) that
performs every case with gfortran's own formatted I/O, runs it and stores its output as
write_vectors.txt, random_write_vectors.txt and read_vectors.txt. Run it from anywhere: python3 make_vectors.py

Case files:
  LIST <edit list>            starts the cases of one edit list (LIST * for list-directed output)
  <values>                    one write case: Fortran literals separated by blanks; 1.5e0 is a
                              float, 1.5d0 a double, 7 an integer, 'text' a text; n*value repeats;
                              a lone - is a case without items
  TYPES <t> ...               (read cases) the variable of each data descriptor: i, r, a<len>
  |<record>|                  (read cases) one record, between bars
Vector files (parsed by tests/common/edit_list_vectors_test.cpp):
  @LIST <edit list>, then one line per item: @I <decimal>, @R4 <hex bits> <literal>,
  @R8 <hex bits> <literal>, @A <text>; then @OUT, gfortran's output, and @END (at the start of
  a line unless the output ended without a line end).
  Read vectors: @LIST, @REC |record|, then per value @I <decimal> / @R <float bits> <double bits>
  / @A |text|, or @ERROR; then @END.
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def fortran_string(s):
    return "'" + s.replace("'", "''") + "'"


def split_values(line):
    tokens = re.findall(r"(?:\d+\*)?(?:'(?:[^']|'')*'|[^\s']+)", line)
    out = []
    for t in tokens:
        m = re.match(r"(\d+)\*(.*)$", t)
        if m:
            out += [m.group(2)] * int(m.group(1))
        else:
            out.append(t)
    return out


def kind(token):
    if token.startswith("'"):
        return "a"
    if re.search(r"[dD]", token):
        return "r8"
    if re.search(r"[.eE]", token):
        return "r4"
    return "i"


def write_program(lines):
    body = []
    for raw in lines:
        line = raw.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        if line.startswith("LIST "):
            fmt = line[5:].strip()
            continue
        values = [] if line.strip() == "-" else split_values(line)
        body.append(f"  call begin({fortran_string(fmt)})")
        for v in values:
            k = kind(v)
            if k == "a":
                body.append(f"  call item_a({v})")
            elif k == "i":
                body.append(f"  call item_i({v})")
            else:
                body.append(f"  call item_{k}({v}, {fortran_string(v)})")
        body.append("  write(*,'(A)') '@OUT'")
        unit_format = "*" if fmt == "*" else fortran_string(fmt)
        body.append(f"  write(*,{unit_format}) " + ", ".join(values))
        body.append("  write(*,'(A)') '@END'")
    return body


def read_program(lines):
    body = []
    n = 0
    for raw in lines:
        line = raw.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        if line.startswith("LIST "):
            fmt = line[5:].strip()
            continue
        if line.startswith("TYPES "):
            types = line[6:].split()
            continue
        m = re.match(r"\|(.*)\|$", line)
        if not m:
            sys.exit("bad read case: " + line)
        record = m.group(1)
        n += 1
        names4, names8 = [], []
        decl = []
        for j, t in enumerate(types):
            if t == "i":
                decl.append(f"    integer :: v{j}")
                names4.append(f"v{j}")
                names8.append(f"v{j}")
            elif t == "r":
                decl.append(f"    real :: v{j}")
                decl.append(f"    double precision :: w{j}")
                names4.append(f"v{j}")
                names8.append(f"w{j}")
            else:
                decl.append(f"    character(len={int(t[1:])}) :: v{j}")
                names4.append(f"v{j}")
                names8.append(f"v{j}")
        body.append("  block")
        body += decl
        body.append("    integer :: ios4, ios8")
        body.append(f"    character(len={max(1, len(record))}) :: rec")
        body.append(f"    rec = {fortran_string(record)}")
        body.append(f"    write(*,'(2A)') '@LIST ', {fortran_string(fmt)}")
        body.append("    write(*,'(3A)') '@REC |', rec, '|'")
        body.append(f"    read(rec, {fortran_string(fmt)}, iostat=ios4) " + ", ".join(names4))
        body.append(f"    read(rec, {fortran_string(fmt)}, iostat=ios8) " + ", ".join(names8))
        body.append("    if (ios4 /= 0 .or. ios8 /= 0) then")
        body.append("      write(*,'(A)') '@ERROR'")
        body.append("    else")
        for j, t in enumerate(types):
            if t == "i":
                body.append(f"      write(*,'(A,I0)') '@I ', v{j}")
            elif t == "r":
                body.append(f"      write(*,'(A,Z8.8,1X,Z16.16)') '@R ', transfer(v{j}, 0), transfer(w{j}, 0_8)")
            else:
                body.append(f"      write(*,'(3A)') '@A |', v{j}, '|'")
        body.append("    end if")
        body.append("    write(*,'(A)') '@END'")
        body.append("  end block")
    return body


HELPERS = """
contains
  subroutine begin(fmt)
    character(len=*), intent(in) :: fmt
    write(*,'(2A)') '@LIST ', fmt
  end subroutine
  subroutine item_i(v)
    integer, intent(in) :: v
    write(*,'(A,I0)') '@I ', v
  end subroutine
  subroutine item_r4(v, text)
    real, intent(in) :: v
    character(len=*), intent(in) :: text
    write(*,'(A,Z8.8,2A)') '@R4 ', transfer(v, 0), ' ', text
  end subroutine
  subroutine item_r8(v, text)
    double precision, intent(in) :: v
    character(len=*), intent(in) :: text
    write(*,'(A,Z16.16,2A)') '@R8 ', transfer(v, 0_8), ' ', text
  end subroutine
  subroutine item_a(v)
    character(len=*), intent(in) :: v
    write(*,'(2A)') '@A ', v
  end subroutine
"""


def build_and_run(name, body, helpers, keep_source=True):
    """Compiles and runs the program; its source stays beside the cases when keep_source."""
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(HERE if keep_source else tmp, name + ".f90")
        with open(source, "w") as f:
            f.write("! Generated by make_vectors.py from the case files; do not edit.\n")
            f.write(f"program {name}\n  implicit none\n")
            f.write("\n".join(body) + "\n")
            f.write(helpers)
            f.write(f"end program {name}\n")
        exe = os.path.join(tmp, name)
        subprocess.run(["gfortran", "-ffree-line-length-none", "-o", exe, source], check=True)
        return subprocess.run([exe], check=True, capture_output=True).stdout


def make_write_vectors(cases, vectors, program, keep_source=True):
    with open(cases) as f:
        out = build_and_run(program, write_program(f.readlines()), HELPERS, keep_source)
    with open(vectors, "wb") as f:
        f.write(out)


def main():
    make_write_vectors(os.path.join(HERE, "write_cases.txt"), os.path.join(HERE, "write_vectors.txt"),
                       "make_write_vectors")
    make_write_vectors(os.path.join(HERE, "random_write_cases.txt"),
                       os.path.join(HERE, "random_write_vectors.txt"), "make_random_write_vectors",
                       keep_source=False)
    with open(os.path.join(HERE, "read_cases.txt")) as f:
        out = build_and_run("make_read_vectors", read_program(f.readlines()), "")
    with open(os.path.join(HERE, "read_vectors.txt"), "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
