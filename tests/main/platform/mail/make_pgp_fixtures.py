#!/usr/bin/env python3
# Writes pgp_fixtures.h from GnuPG output in $GNUPGHOME (see the header's comment).
import hashlib, os, sys, base64
H = os.environ.get("GNUPGHOME", "/tmp/s84-gpg")
def rd(n): return open(os.path.join(H, n), "rb").read()
def crlf(b): return b.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")

def dearmour(t):
    t = t.replace(b"\r\n", b"\n").decode()
    body = t.split("\n\n", 1)[1]
    lines = [l for l in body.split("\n") if l and not l.startswith("=") and not l.startswith("-----")]
    return base64.b64decode("".join(lines))

def packets(d):
    i = 0
    while i < len(d):
        c = d[i]
        if c & 0x40:
            tag = c & 63; l = d[i+1]
            if l < 192: n, h = l, 2
            elif l < 224: n, h = ((l-192) << 8) + d[i+2] + 192, 3
            else: n, h = int.from_bytes(d[i+2:i+6], "big"), 6
        else:
            tag = (c & 63) >> 2; t = c & 3
            h = [2, 3, 5][t]; n = int.from_bytes(d[i+1:i+h], "big")
        yield tag, d[i+h:i+h+n]; i += h + n

def mpis(b, count):
    out = []; i = 0
    for _ in range(count):
        bits = int.from_bytes(b[i:i+2], "big"); nb = (bits + 7)//8
        out.append((int.from_bytes(b[i+2:i+2+nb], "big"), b[i+2:i+2+nb])); i += 2 + nb
    return out, i

def key_numbers(armour, want_tag=6):
    for tag, b in packets(dearmour(armour)):
        if tag == want_tag:
            alg = b[5]; cnt = {1: 2, 17: 4, 16: 3}[alg]
            return [v for v, _ in mpis(b[6:], cnt)[0]], [r for _, r in mpis(b[6:], cnt)[0]]

def sig_numbers(armour):
    for tag, b in packets(dearmour(armour)):
        if tag == 2:
            hl = int.from_bytes(b[4:6], "big"); ul = int.from_bytes(b[6+hl:8+hl], "big")
            m = b[10+hl+ul:]
            return [v for v, _ in mpis(m, 2)[0]]

content = rd("content.txt")
rsa_pub, dsa_pub = crlf(rd("rsa_pub.asc")), crlf(rd("dsa_pub.asc"))
rsa_sig, dsa_sig = crlf(rd("rsa_sig.asc")), crlf(rd("dsa_sig.asc"))
(n, e), (nraw, eraw) = key_numbers(rsa_pub)
(p, q, g, y), _ = key_numbers(dsa_pub)
r, s = sig_numbers(dsa_sig)
# DSA with altered hashes: the sign of v - r, worked here with Python's integers.
def dsa_v(h):
    w = pow(s, -1, q); u1 = h * w % q; u2 = r * w % q
    return pow(g, u1, p) * pow(y, u2, p) % p % q
alts = []
for k in range(1, 40):
    h = int.from_bytes(hashlib.sha1(b"altered %d" % k).digest(), "big")
    v = dsa_v(h)
    alts.append((hashlib.sha1(b"altered %d" % k).digest(), 1 if v > r else -1))
pick = [next(a for a in alts if a[1] == 1), next(a for a in alts if a[1] == -1)]

def lit(b):
    out = []; line = '    "'
    for c in b:
        ch = chr(c)
        if c == 13: piece = "\\r"
        elif c == 10: piece = "\\n"
        elif ch == '"' or ch == "\\": piece = "\\" + ch
        elif 32 <= c < 127: piece = ch
        else: piece = "\\x%02x" % c
        line += piece
        if c == 10 or len(line) > 100:
            out.append(line + '"'); line = '    "'
    if line != '    "': out.append(line + '"')
    return "\n".join(out)

def arr(b):
    return ", ".join("0x%02x" % c for c in b)

md5fp = hashlib.md5(nraw + eraw).hexdigest().upper()
o = []
o.append("// Fixed OpenPGP data for the mail library's tests, made once by make_pgp_fixtures.py from")
o.append("// GnuPG 2.2 output (keys made with --quick-gen-key / --quick-add-key, no passphrase):")
o.append("// an RSA-2048 key with an ElGamal-1024 subkey, a DSA-1024 key, and detached armoured SHA-1")
o.append("// signatures by both over kSignedContent. The expected values come from gpg --with-colons")
o.append("// and from Python's own integers and hashlib. Test keys only; they sign nothing else.")
o.append("#pragma once\n\n#include <cstdint>\n\nnamespace pgpfixture {\n")
o.append("inline constexpr char kSignedContent[] =\n" + lit(content) + ";\n")
for name, v in [("kRsaPublic", rsa_pub), ("kDsaPublic", dsa_pub), ("kRsaSignature", rsa_sig), ("kDsaSignature", dsa_sig)]:
    o.append("inline constexpr char %s[] =\n%s;\n" % (name, lit(v)))
o.append("// The RSA key's secret packets as gpg --export-secret-keys wrote them (unprotected).")
sec = rd("rsa_sec.gpg")
o.append("inline constexpr std::uint8_t kRsaSecret[] = {%s};\n" % arr(sec))
o.append('inline constexpr char kRsaFingerprint[] = "%s";' % os.environ["RSA_FPR"])
o.append('inline constexpr char kElGamalFingerprint[] = "%s";' % os.environ["ELG_FPR"])
o.append('inline constexpr char kDsaFingerprint[] = "%s";' % os.environ["DSA_FPR"])
o.append("// The RSA key's n and e read as a version-3 key: MD5 over their bytes, and n's low 64 bits.")
o.append('inline constexpr char kRsaV3Fingerprint[] = "%s";' % md5fp)
o.append('inline constexpr char kRsaV3KeyId[] = "%016X";' % (n & (2**64-1)))
o.append("// SHA-1 digests for which the DSA signature's v lies above r, then below it.")
o.append("inline constexpr std::uint8_t kDsaAboveR[20] = {%s};" % arr(pick[0][0]))
o.append("inline constexpr std::uint8_t kDsaBelowR[20] = {%s};" % arr(pick[1][0]))
o.append("\n}  // namespace pgpfixture")
open(sys.argv[1], "w").write("\n".join(o) + "\n")
