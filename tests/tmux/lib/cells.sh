# Cell-by-cell capture of a tmux pane (sourced): cells SESSION FIRST LAST
# prints rows FIRST..LAST (1-based), one cell per field: the character, its
# background and, unless it is a blank (whose foreground nobody sees), its
# foreground and attributes. The colour state runs on across the lines.
cells() {
  tm capture-pane -p -e -t "$1" | perl -CS -ne '
    BEGIN { ($fg, $bg, $at) = ("d", "d", ""); ($first, $last) = @ARGV[0, 1]; @ARGV = (); }
    chomp;
    my $row = "";
    while (length) {
      if (s/^\e\[([0-9;]*)m//) {
        my @p = split /;/, ($1 eq "" ? "0" : $1);
        while (@p) {
          my $c = shift @p;
          if ($c == 0) { ($fg, $bg, $at) = ("d", "d", ""); }
          elsif ($c == 38 || $c == 48) { my $m = shift @p; my $v = $m == 5 ? shift @p : join(",", splice(@p, 0, 3));
                                         if ($c == 38) { $fg = "x$v" } else { $bg = "x$v" } }
          elsif ($c == 39) { $fg = "d"; } elsif ($c == 49) { $bg = "d"; }
          elsif (($c >= 30 && $c <= 37) || ($c >= 90 && $c <= 97)) { $fg = $c; }
          elsif (($c >= 40 && $c <= 47) || ($c >= 100 && $c <= 107)) { $bg = $c; }
          else { $at = $c; }
        }
        next;
      }
      s/^\e[^a-zA-Z]*[a-zA-Z]// and next;
      s/^(.)//;
      $row .= $1 eq " " ? " /$bg|" : "$1/$bg/$fg$at|";
    }
    print "$row\n" if $. >= $first && $. <= $last;' "$2" "$3"
}
